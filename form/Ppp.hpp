// The calculator's form: its controls as loaded from the form description,
// the working values, and the event handlers bound to the controls.
//
// The same TForm1 runs headless (tests, fuzzers, the replay tool) and behind
// the Qt window, which mirrors its controls into widgets.
#pragma once

#include <array>

#include "controls.hpp"
#include "recalc.hpp"

class TForm1 : public vcl::Form, private ppp::FieldWindow {
public:
    using ErrorSink = std::function<void(const std::string&)>;

    // Loads the form description, then runs FormCreate (whose faults, if any,
    // go to `onError`).
    explicit TForm1(ErrorSink onError = {});

    // Controls, in the order they are created.
    vcl::Container Panel1;
    vcl::Label Label1;
    vcl::Label de;
    vcl::Edit ce1, ci1, ci2, ce2, ep, ray, ang, hi, he;
    vcl::Container GroupBox1;
    vcl::RadioButton r1, r2;

    // Working values.
    ppp::WorkingValues w;

    // Handlers.
    void FormCreate(vcl::Control* Sender);
    void epChange(vcl::Control* Sender);  // the recalculation
    void ce1Change(vcl::Control* Sender);
    void ci1Change(vcl::Control* Sender);
    void ci2Change(vcl::Control* Sender);
    void ce2Change(vcl::Control* Sender);
    void rayChange(vcl::Control* Sender);
    void angChange(vcl::Control* Sender);
    void hiChange(vcl::Control* Sender);
    void heChange(vcl::Control* Sender);
    void r1Click(vcl::Control* Sender);
    void r2Click(vcl::Control* Sender);
    void ce1KeyPress(vcl::Control* Sender, char16_t& Key);
    void ci1KeyPress(vcl::Control* Sender, char16_t& Key);
    void ci2KeyPress(vcl::Control* Sender, char16_t& Key);
    void ce2KeyPress(vcl::Control* Sender, char16_t& Key);
    void epKeyPress(vcl::Control* Sender, char16_t& Key);
    void rayKeyPress(vcl::Control* Sender, char16_t& Key);
    void angKeyPress(vcl::Control* Sender, char16_t& Key);
    void hiKeyPress(vcl::Control* Sender, char16_t& Key);
    void heKeyPress(vcl::Control* Sender, char16_t& Key);
    void r1KeyPress(vcl::Control* Sender, char16_t& Key);
    void r2KeyPress(vcl::Control* Sender, char16_t& Key);

    // The nine entry fields in the order of ppp::Field.
    const std::array<vcl::Edit*, ppp::kFieldCount>& fields() const { return fields_; }
    vcl::Edit& field(ppp::Field f) const { return *fields_[static_cast<std::size_t>(f)]; }
    // The checked radio button.
    vcl::RadioButton& checkedFibre() { return r1.checked() ? r1 : r2; }
    const vcl::RadioButton& checkedFibre() const { return r1.checked() ? r1 : r2; }
    // The control named `name` (fields, de, r1, r2, ...), or nullptr.
    vcl::Control* findControl(std::string_view name);

    // What a user meets: the fields' texts, the read-out, the working values,
    // the neutral fibre and the active control. `restore` puts a snapshot back
    // without any change notification or click (posted messages are left as
    // they are), so that a caller can start over from the form as first shown
    // without building it again. A snapshot belongs to the form it came from.
    struct Snapshot {
        std::array<std::u16string, ppp::kFieldCount> texts;
        std::u16string readout;
        ppp::WorkingValues w;
        bool fibreThird = false;
        vcl::Control* active = nullptr;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);

    // Instrumentation of the recalculation: calls made, current and deepest nesting.
    struct RecalcStats {
        int calls = 0;
        int depth = 0;
        int maxDepth = 0;
    } stats;

private:
    std::array<vcl::Edit*, ppp::kFieldCount> fields_;

    // ppp::FieldWindow
    std::u16string_view fieldText(ppp::Field f) const override;
    bool activeField(ppp::Field& f) const override;
    void setFieldText(ppp::Field f, std::u16string_view text) override;
    void setReadout(std::u16string_view text) override;

    // The Enter key moves on to the next control, once the key is handled.
    void enterMovesOn(char16_t& Key);
    void fibreClick();
};
