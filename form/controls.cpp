#include "controls.hpp"

#include <algorithm>

namespace vcl {

// ---------------------------------------------------------------------------
// Control

Control::Control(Form* form, Control* parent, std::string name, int tabOrder, bool tabStop)
    : form_(form), parent_(parent), name_(std::move(name)), tabOrder_(tabOrder), tabStop_(tabStop) {
    if (parent_) parent_->children_.push_back(this);
}

const Font& Control::font() const {
    static const Font kNone;
    for (const Control* c = this; c; c = c->parent_)
        if (c->font_) return *c->font_;
    return kNone;
}

char16_t Control::keyPress(char16_t key) {
    if (OnKeyPress) form_->dispatch([&] { OnKeyPress(this, key); });
    return key;
}

// ---------------------------------------------------------------------------
// Edit

Edit::Edit(Form* form, Control* parent, std::string name, int tabOrder, std::u16string text)
    : Control(form, parent, std::move(name), tabOrder, true), text_(std::move(text)) {}

void Edit::setText(std::u16string_view text) {
    if (text == text_) return;
    apply(text);
    change();
}

void Edit::userEdit(std::u16string_view text) {
    text_.assign(text);
    change();
}

void Edit::restoreText(std::u16string_view text) {
    if (text != text_) apply(text);
}

void Edit::apply(std::u16string_view text) {
    text_.assign(text);
    if (onTextApplied) onTextApplied(text_);
}

void Edit::change() {
    if (OnChange) form_->dispatch([this] { OnChange(this); });
}

// ---------------------------------------------------------------------------
// Label, Container

Label::Label(Form* form, Control* parent, std::string name, std::u16string caption)
    : Control(form, parent, std::move(name), -1, false), caption_(std::move(caption)) {}

void Label::setCaption(std::u16string_view caption) {
    if (caption == caption_) return;
    caption_.assign(caption);
    if (onCaptionApplied) onCaptionApplied(caption_);
}

Container::Container(Form* form, Control* parent, std::string name, int tabOrder, std::u16string caption)
    : Control(form, parent, std::move(name), tabOrder, false), caption_(std::move(caption)) {}

// ---------------------------------------------------------------------------
// RadioButton

RadioButton::RadioButton(Form* form, Control* parent, std::string name, int tabOrder, std::u16string caption,
                         bool checked)
    : Control(form, parent, std::move(name), tabOrder, true), caption_(std::move(caption)), checked_(checked) {}

void RadioButton::applyChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    if (onCheckedApplied) onCheckedApplied(checked_);
}

void RadioButton::userClick() {
    form_->focus(this);
    if (checked_) return;
    if (parent())
        for (Control* sibling : parent()->children())
            if (auto* other = dynamic_cast<RadioButton*>(sibling); other && other != this) other->applyChecked(false);
    applyChecked(true);
    if (OnClick) form_->dispatch([this] { OnClick(this); });
}

// ---------------------------------------------------------------------------
// Form

Form::Form(std::string name) : Control(this, nullptr, std::move(name), -1, false) {}

void Form::detachView() {
    onFocusRequested = nullptr;
    onPost = nullptr;
    std::vector<Control*> pending{this};
    while (!pending.empty()) {
        Control* c = pending.back();
        pending.pop_back();
        c->detachHooks();
        pending.insert(pending.end(), c->children_.begin(), c->children_.end());
    }
}

void Form::focus(Control* control) {
    active_ = control;
    if (onFocusRequested) onFocusRequested(control);
}

namespace {
void collect(const Control* parent, std::vector<Control*>& out) {
    std::vector<Control*> kids = parent->children();
    std::stable_sort(kids.begin(), kids.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder() < b->tabOrder(); });
    for (Control* c : kids) {
        if (c->tabOrder() < 0) continue;  // labels and pictures take no part
        out.push_back(c);
        collect(c, out);
    }
}
}  // namespace

std::vector<Control*> Form::tabSequence() const {
    std::vector<Control*> out;
    collect(this, out);
    return out;
}

Control* Form::findNextControl(Control* from, bool forward) const {
    std::vector<Control*> seq = tabSequence();
    if (seq.empty()) return nullptr;
    auto usable = [](const Control* c) {
        for (const Control* p = c; p; p = p->parent())
            if (!p->visible() || !p->enabled()) return false;
        return c->tabStop();
    };
    const auto n = static_cast<std::ptrdiff_t>(seq.size());
    auto it = std::find(seq.begin(), seq.end(), from);
    std::ptrdiff_t start = it == seq.end() ? (forward ? -1 : n) : it - seq.begin();
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        std::ptrdiff_t i = forward ? start + step : start - step;
        i = ((i % n) + n) % n;
        if (usable(seq[static_cast<std::size_t>(i)])) return seq[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

void Form::selectNext(bool forward) {
    if (Control* next = findNextControl(active_, forward)) focus(next);
}

void Form::arrowKey(bool forward) {
    auto* radio = dynamic_cast<RadioButton*>(active_);
    if (!radio || !radio->parent()) return;
    std::vector<RadioButton*> group;
    for (Control* c : radio->parent()->children())
        if (auto* r = dynamic_cast<RadioButton*>(c); r && r->visible() && r->enabled()) group.push_back(r);
    const auto n = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t at = std::find(group.begin(), group.end(), radio) - group.begin();
    if (at == n) return;
    group[static_cast<std::size_t>(((at + (forward ? 1 : -1)) % n + n) % n)]->userClick();
}

void Form::post(std::function<void()> message) {
    if (onPost) {
        onPost(std::move(message));
    } else {
        queue_.push_back(std::move(message));
    }
}

void Form::processMessages() {
    while (!queue_.empty()) {
        auto message = std::move(queue_.front());
        queue_.pop_front();
        dispatch(message);
    }
}

std::string Form::boxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void Form::reportError(std::string_view message) noexcept {
    try {
        if (onError) onError(boxText(message));
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16

std::u16string fromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = len != 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (c >> 6) == 2;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are invalid.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
        if (!ok) {
            out.push_back(u'\ufffd');
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xd800 && cp <= 0xdbff && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        } else if (cp >= 0xd800 && cp <= 0xdfff) {
            cp = 0xfffd;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

}  // namespace vcl
