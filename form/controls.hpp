// A small control layer standing in for the window toolkit the form was
// designed on: edits whose change notification fires once per user action and
// only on a real change for program writes, labels, radio buttons, containers,
// the form's active control and tab order, a posted-message queue, and the
// catching of exceptions where an event enters the program.
//
// It runs on its own (headless, in tests and the replay tool) or with a view
// attached: a view mirrors texts, checks and focus into real widgets through
// the hooks below and feeds the user's actions back through the `user*`
// functions.
#pragma once

#include <deque>
#include <exception>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class Form;

// A place of the form description: pixels at 96 dots per inch, relative to
// the client area of the parent.
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

// A font of the form description. `height` is the height of the characters
// in pixels; `colour` is 0xRRGGBB.
struct Font {
    std::u16string name;
    int height = 0;
    bool bold = false;
    std::uint32_t colour = 0;
    bool operator==(const Font&) const = default;
};

class Control {
public:
    friend class Form;
    Control(Form* form, Control* parent, std::string name, int tabOrder, bool tabStop);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }
    Form* form() const { return form_; }
    const std::vector<Control*>& children() const { return children_; }
    int tabOrder() const { return tabOrder_; }
    virtual bool tabStop() const { return tabStop_; }
    bool visible() const { return visible_; }
    bool enabled() const { return enabled_; }
    void setVisible(bool v) { visible_ = v; }
    void setEnabled(bool v) { enabled_ = v; }

    // Place and font as the form description gives them. A control without a
    // font of its own uses its parent's (the form always has one).
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }
    bool hasOwnFont() const { return font_.has_value(); }
    const Font& font() const;
    void setFont(Font f) { font_ = std::move(f); }

    // OnKeyPress: may replace the character; 0 means the control ignores it.
    std::function<void(Control* sender, char16_t& key)> OnKeyPress;

    // A character typed while this control has the focus. Returns the
    // character the control itself should process (0: none).
    char16_t keyPress(char16_t key);

protected:
    // Clears this control's view hooks.
    virtual void detachHooks() {}

    Form* form_;

private:
    Control* parent_;
    std::string name_;
    int tabOrder_;
    bool tabStop_;
    bool visible_ = true;
    bool enabled_ = true;
    Bounds bounds_;
    std::optional<Font> font_;
    std::vector<Control*> children_;
};

// A single-line edit.
class Edit : public Control {
public:
    Edit(Form* form, Control* parent, std::string name, int tabOrder, std::u16string text);

    const std::u16string& text() const { return text_; }

    // A program write: applied and notified only when it differs from the
    // current text (exact comparison); the notification runs before returning.
    void setText(std::u16string_view text);

    // One editing action of the user (keystroke, deletion, cut, paste, undo)
    // that leaves `text`: notified once, without comparing texts.
    void userEdit(std::u16string_view text);

    // Puts back a saved text: no change notification; the view is told when
    // the text differs.
    void restoreText(std::u16string_view text);

    std::function<void(Control* sender)> OnChange;

    // View hook: a program write has changed the text.
    std::function<void(const std::u16string&)> onTextApplied;

private:
    void detachHooks() override { onTextApplied = nullptr; }
    void apply(std::u16string_view text);  // takes the text and tells the view
    void change();
    std::u16string text_;
};

// A label that sizes itself to its caption.
class Label : public Control {
public:
    Label(Form* form, Control* parent, std::string name, std::u16string caption);

    const std::u16string& caption() const { return caption_; }
    void setCaption(std::u16string_view caption);

    std::function<void(const std::u16string&)> onCaptionApplied;

private:
    void detachHooks() override { onCaptionApplied = nullptr; }
    std::u16string caption_;
};

// A container (panel or group box).
class Container : public Control {
public:
    Container(Form* form, Control* parent, std::string name, int tabOrder, std::u16string caption);
    const std::u16string& caption() const { return caption_; }

private:
    std::u16string caption_;
};

// A radio button; the buttons of one container exclude each other. A radio
// button is a tab stop exactly while it is checked.
class RadioButton : public Control {
public:
    RadioButton(Form* form, Control* parent, std::string name, int tabOrder, std::u16string caption,
                bool checked);

    const std::u16string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    bool tabStop() const override { return checked_; }

    // A mouse click, or an arrow key reaching this button: it takes the focus;
    // if it was not checked it becomes checked, its siblings unchecked, and
    // then OnClick runs. A click on the checked button runs nothing.
    void userClick();

    // Puts back a saved checked state: no OnClick, the siblings untouched;
    // the view is told when the state differs.
    void restoreChecked(bool checked) { applyChecked(checked); }

    std::function<void(Control* sender)> OnClick;

    // View hook: the checked state changed.
    std::function<void(bool)> onCheckedApplied;

private:
    void detachHooks() override { onCheckedApplied = nullptr; }
    void applyChecked(bool checked);
    std::u16string caption_;
    bool checked_;
};

// The form: owner of the controls, the active control, the tab order, the
// posted messages and the error reports.
class Form : public Control {
public:
    explicit Form(std::string name);

    Control* ActiveControl() const { return active_; }

    // The focus moves to `control` (a user's click or a program's request).
    void focus(Control* control);
    // The view reports that the focus is now in `control` (no echo to the view).
    void focusChanged(Control* control) { active_ = control; }

    // The next (or previous) control in tab order from `from`: depth first
    // through containers, visible, enabled tab stops only, wrapping.
    Control* findNextControl(Control* from, bool forward) const;
    void selectNext(bool forward);  // Tab, Shift+Tab, and the posted Enter move
    // An arrow key: on a radio button it moves to the next (or previous) button
    // of its group, wrapping, and clicks it; elsewhere it changes nothing here.
    void arrowKey(bool forward);

    // Posts a message: it runs once the current event is finished.
    void post(std::function<void()> message);
    // Headless event loop: runs the posted messages until none is left.
    void processMessages();

    // Runs one event's handler: an exception leaving it is reported, and the
    // program goes on. Nothing escapes, not even a failing report, so a view
    // can call this straight from its toolkit's event loop.
    template <class F>
    void dispatch(F&& handler) noexcept {
        try {
            handler();
        } catch (const std::exception& e) {
            reportError(e.what());
        } catch (...) {
            reportError("Exception inconnue");
        }
    }
    // Reports to the error sink; an exception from the sink itself is dropped.
    void reportError(std::string_view message) noexcept;

    // The text an error box shows for an exception's message: "." is added
    // when the message is not empty and its last character sorts after ".".
    static std::string boxText(std::string_view message);

    // Error sink: receives the box text of every report.
    std::function<void(const std::string&)> onError;
    // View hooks: a focus request, and a posted message (default: own queue).
    std::function<void(Control*)> onFocusRequested;
    std::function<void(std::function<void()>)> onPost;

    // Clears every view hook of the form and its controls: a view calls this
    // when it goes, so that the form runs on without it.
    void detachView();

    // All controls in tab order, depth first (whatever their tab-stop state).
    std::vector<Control*> tabSequence() const;

private:
    Control* active_ = nullptr;
    std::deque<std::function<void()>> queue_;
};

// Builds a UTF-16 text from UTF-8 (invalid bytes become U+FFFD) and back.
std::u16string fromUtf8(std::string_view s);
std::string toUtf8(std::u16string_view s);

}  // namespace vcl
