/*
 * Ties the controls of a profile window to one ProfileForm, form_, which holds the typed texts and
 * the choices. An edit goes into the form first; applyForm() then rewrites the read-out, the
 * results, the shop values, the marks and the drawing from it, and saves the inputs. The text
 * field and the list are two views of the same profile text: editing the text refills the list,
 * and editing the list rewrites the text. While the code itself writes to controls whose signals
 * it hears, it raises syncing_ or sets the form beforehand, so that these writes are not taken for
 * the user's edits.
 */
#include "profilewindow.hpp"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "bending_sheet.hpp"
#include "blankfile.hpp"
#include "guidewindow.hpp"
#include "markframe.hpp"
#include "picturepainter.hpp"
#include "profile_picture.hpp"
#include "profile_sheet.hpp"
#include "profile_view.hpp"
#include "profilesheetpage.hpp"
#include "sheetpage.hpp"
#include "shell.hpp"
#include "shop_files.hpp"
#include "shopwindow.hpp"
#include "userguide.hpp"

namespace ppp::ui {

using Input = ProfileForm::Input;
namespace view = profileview;
using view::Control;

namespace {

// fromStdString() decodes UTF-8 and toStdString() encodes it again, so a text goes from the form
// to a field and back unchanged; the comparison in the textChanged handler relies on this.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Used twice by applyMarks(): behind a marked input field, and in the list cell that a refusal
// points to.
const QColor kTint(255, 222, 222);

}  // namespace

// The section and the blank, drawn to scale in the widget.
class ProfileDrawing final : public QWidget {
public:
    // The form is kept by reference, not copied: a paint reads its state at that moment, so after
    // a change a call to update() is enough.
    ProfileDrawing(const ProfileForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setMinimumSize(320, 260);
        // Qt no longer clears the background before a paint, so paintEvent() has to fill the whole
        // rectangle itself, or old pixels would show through.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QLatin1String(view::words(Control::Drawing).name));
        setAccessibleName(qs(view::words(Control::Drawing).accessible));
        setAccessibleDescription(qs(view::words(Control::Drawing).description));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const picture::Ink& ink = picture::kPaperInk;
        p.fillRect(rect(), QColor(ink.background.r, ink.background.g, ink.background.b));
        // One less than the size, so that a line on the far edge still falls on a pixel: a widget
        // 320 wide has columns 0 to 319.
        const picture::ProfilePicture d =
            view::drawing(form_, {0, 0, double(width() - 1), double(height() - 1)}, view::kDecimal);
        paintShapes(p, d.shapes, ink);
        // Both tests are needed: a form that shows nothing has no older drawing to warn about.
        if (form_.shown() && !form_.current()) {
            // The drawing of the last accepted profile: said so, as the read-out is marked.
            p.setPen(QColor(200, 0, 0));
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.drawText(rect().adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop, qs(view::kNotCurrent));
        }
    }

private:
    const ProfileForm& form_;
};

// The order matters. The form gets its shop before build(), which ends by filling the material and
// die lists from the form, and load() comes last because it writes into the widgets that build()
// makes.
ProfileWindow::ProfileWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The user's shop; the shipped one when it cannot be read (the « Atelier »
    // window says why, and leaves the user's files as they are until an edit).
    shop::Loaded loaded = shop::loadUserShop();
    if (loaded.shop) {
        form_.setShop(std::make_shared<const shop::Shop>(std::move(*loaded.shop)));
    } else {
        // Kept until the shop window is opened: openShop() hands it over, and that window tells
        // the user.
        shopReadError_ = qs(loaded.error);
        form_.setShop(std::make_shared<const shop::Shop>(shop::defaults()));
    }
    build();
    load();
}

// Members are destroyed as soon as this body ends, while ~QWidget deletes the children only later,
// so a signal sent in between would run a lambda on a form that is gone. findChildren() searches
// recursively and so reaches the line edits inside the combo boxes; the lambdas connected with
// this window as their context are cut as well.
ProfileWindow::~ProfileWindow() {
    // The children go after the form: nothing they say on their way out
    // (an open editor of the list writing its text, a list's field, the
    // « Atelier » window) reaches it.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// Runs once, from the constructor. The signals are connected after the widgets are filled: adding
// the first item to a combo box makes it current, and that change must not reach the form as a
// choice of the user's.
void ProfileWindow::build() {
    setObjectName(QStringLiteral("ProfileWindow"));
    setWindowTitle(qs(kProfileWindowTitle));
    setAccessibleName(qs(kProfileWindowTitle));
    resize(1040, 700);

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // The stretch factors share the width 5 to 6: of 1100 pixels, about 500 go to the inputs and
    // 600 to the read-out, drawing and results, as far as minimum sizes allow.
    columns->addLayout(left, 5);
    columns->addLayout(right, 6);

    // The inputs, in tab order.
    auto* inputs = new QFormLayout;
    left->addLayout(inputs);
    // The description must not be a null pointer: its first character is read to find out whether
    // it is empty.
    auto named = [](QWidget* w, Control c) {
        const view::ControlWords& words = view::words(c);
        w->setObjectName(QLatin1String(words.name));
        w->setAccessibleName(qs(words.accessible));
        if (*words.description) w->setAccessibleDescription(qs(words.description));
    };
    // The event filter lets eventFilter() handle Enter and the tooltip of the field, and see the
    // moves and resizes that its mark frame has to follow.
    auto lineEdit = [&](Control c) {
        auto* e = new QLineEdit(this);
        named(e, c);
        e->installEventFilter(this);
        inputs->addRow(qs(view::words(c).label), e);
        return e;
    };
    // The labels must stand in the order of the matching enum: the handlers below cast the index
    // straight to profile::Fibre or profile::Dims, and applyForm() casts the other way.
    auto choice = [&](Control c, const auto& labels) {
        auto* box = new QComboBox(this);
        named(box, c);
        for (const char* label : labels) box->addItem(qs(label));
        inputs->addRow(qs(view::words(c).label), box);
        return box;
    };
    thickness_ = lineEdit(Control::Thickness);
    radius_ = lineEdit(Control::Radius);
    fibre_ = choice(Control::Fibre, view::kFibreLabels);
    k_ = lineEdit(Control::K);
    dims_ = choice(Control::Dims, view::kDimsLabels);
    // The shop's lists: typed into, or chosen from.
    auto editableChoice = [&](Control c) {
        auto* box = new QComboBox(this);
        named(box, c);
        box->setEditable(true);
        // Without this, Enter in the field would add the typed text to the list as a new item,
        // although the lists come from the shop.
        box->setInsertPolicy(QComboBox::NoInsert);
        // What the user typed stays as typed: the list takes the matching item's
        // text when the field is left only when it matches case and all (the
        // shop compares names without case itself).
        if (QCompleter* completer = box->completer()) completer->setCaseSensitivity(Qt::CaseSensitive);
        // Both are watched because they get different events: typing and the mouse go to the inner
        // line edit, while the mark frame is placed for the combo box, whose moves and resizes
        // count.
        box->lineEdit()->installEventFilter(this);
        box->installEventFilter(this);
        inputs->addRow(qs(view::words(c).label), box);
        return box;
    };
    // A read-only value beside the inputs, not a tab stop.
    auto display = [&](Control c) {
        auto* l = new QLabel(this);
        named(l, c);
        // A label guesses the format by default and could take a text with angle brackets for
        // markup; plain text shows it as it is.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        inputs->addRow(qs(view::words(c).label), l);
        return l;
    };
    material_ = editableChoice(Control::Material);
    die_ = editableChoice(Control::Die);
    dieUsed_ = display(Control::DieUsed);
    width_ = lineEdit(Control::Width);
    mass_ = display(Control::Mass);
    text_ = lineEdit(Control::Text);
    text_->setPlaceholderText(QStringLiteral("40 90 100 90 40"));

    // The list of flanges and bends: a row per flange, with the bend after it.
    auto* listLabel = new QLabel(qs(view::words(Control::List).label), this);
    left->addWidget(listLabel);
    list_ = new QTableWidget(0, int(view::kColumns), this);
    named(list_, Control::List);
    {
        QStringList headers;
        for (const char* h : view::kListHeaders) headers << qs(h);
        list_->setHorizontalHeaderLabels(headers);
    }
    // Columns as wide as their titles, once: sizing them to their contents at
    // every keystroke would cost a pass over the whole table.
    list_->resizeColumnsToContents();
    list_->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next control instead of going from cell to cell; inside the
    // list, Enter does that, in eventFilter().
    list_->setTabKeyNavigation(false);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    list_->installEventFilter(this);
    listLabel->setBuddy(list_);
    left->addWidget(list_, 1);

    auto* listButtons = new QHBoxLayout;
    left->addLayout(listButtons);
    auto button = [&](Control c, auto slot) {
        auto* b = new QPushButton(qs(view::words(c).label), this);
        named(b, c);
        b->setToolTip(qs(view::words(c).description));
        b->setAutoDefault(false);
        // The slots are lambdas without parameters, so Qt drops the checked flag that clicked()
        // carries. With this window as their context, the destructor can cut them.
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    listButtons->addWidget(button(Control::Append, [this] { appendRow(); }));
    listButtons->addWidget(button(Control::Insert, [this] { insertRow(); }));
    listButtons->addWidget(button(Control::Remove, [this] { removeRow(); }));

    auto* sheetButtons = new QHBoxLayout;
    left->addLayout(sheetButtons);
    sheetButtons->addWidget(button(Control::New, [this] { newProfile(); }));
    sheetButtons->addWidget(button(Control::Copy, [this] { copySheet(); }));
    sheetButtons->addWidget(button(Control::Print, [this] { printSheet(); }));
    sheetButtons->addWidget(button(Control::SaveBlank, [this] { saveBlank(); }));
    auto* shopButtons = new QHBoxLayout;
    left->addLayout(shopButtons);
    shopButtons->addWidget(button(Control::CopyBendingSheet, [this] { copyBendingSheet(); }));
    shopButtons->addWidget(button(Control::PrintBendingSheet, [this] { printBendingSheet(); }));
    shopButtons->addWidget(button(Control::Shop, [this] { openShop(); }));
    // The action must be added to the window for its shortcut to work, and the window context
    // makes it work whichever child has the focus.
    auto shortcut = [&](const QKeySequence& keys, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copySheet(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printSheet(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newProfile(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { saveBlank(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { copyBendingSheet(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), [this] { printBendingSheet(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { openShop(); });
    addGuideKey(this, kGuideProfile);  // F1: the user guide

    // The read-out, the drawing, the results.
    readout_ = new QLabel(this);
    named(readout_, Control::Readout);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = readout_->font();
    big.setPixelSize(34);
    big.setBold(true);
    readout_->setFont(big);
    QPalette red = readout_->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    readout_->setPalette(red);
    // Room for the 34 pixel text even when the read-out is empty, so that the row does not shrink
    // and shift the drawing below it.
    readout_->setMinimumHeight(46);
    readout_->installEventFilter(this);
    auto* readoutRow = new QHBoxLayout;
    auto* readoutLabel = new QLabel(qs(view::kReadoutLabel), this);
    readoutRow->addWidget(readoutLabel);
    readoutRow->addWidget(readout_, 1);
    right->addLayout(readoutRow);
    // The warnings, in their own colour and each with its sign, apart from
    // the red marks; a screen reader hears them as the label's description.
    warnings_ = new QLabel(this);
    named(warnings_, Control::Warnings);
    warnings_->setTextFormat(Qt::PlainText);
    warnings_->setWordWrap(true);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        QPalette amber = warnings_->palette();
        // fromRgb() ignores the alpha bits, so a plain red-green-blue value gives an opaque
        // colour.
        amber.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(view::kWarningColour)));
        warnings_->setPalette(amber);
    }
    right->addWidget(warnings_);
    drawing_ = new ProfileDrawing(form_, this);
    right->addWidget(drawing_, 3);
    results_ = new QTableWidget(0, int(view::kResultColumns), this);
    named(results_, Control::Results);
    {
        QStringList headers;
        for (const char* h : view::kResultHeaders) headers << qs(h);
        results_->setHorizontalHeaderLabels(headers);
    }
    // The headers' whole words, for the mouse and for screen readers.
    for (int c = 1; c < int(view::kResultColumns); ++c)
        results_->horizontalHeaderItem(c)->setToolTip(qs(view::kResultTips[std::size_t(c)]));
    // Columns as wide as their titles, once: sizing them to their contents at
    // every keystroke would cost a pass over the whole table.
    results_->resizeColumnsToContents();
    // Set after resizeColumnsToContents(), which would overwrite it. The width is that of a sample
    // row name plus 16 pixels of margin.
    results_->setColumnWidth(0, results_->fontMetrics().horizontalAdvance(QStringLiteral("Aile 50")) + 16);
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->verticalHeader()->hide();
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setTabKeyNavigation(false);
    right->addWidget(results_, 2);

    // Every input recomputes at once.
    auto bindText = [this](QLineEdit* e, Input input) {
        // The form is set before anything is redrawn. Only the profile text has a list to refill,
        // and fillList() may read the field itself because it already holds the new text.
        const auto edited = [this, input](const QString& t) {
            form_.set(input, t.toStdString());
            if (input == Input::Text) fillList();
            applyForm();
        };
        connect(e, &QLineEdit::textEdited, this, edited);
        // A text written by neither the user's keys nor the window (a screen
        // reader setting it): heard as the user's edit. The window sets the
        // form before it writes a field, so its own writes leave them equal.
        connect(e, &QLineEdit::textChanged, this, [this, input, edited](const QString& t) {
            // Typing sends both signals. Once textEdited has stored the text, the two are equal
            // here and the form is not computed a second time; setRows() and listEdited() count on
            // the same comparison when they write the field without raising syncing_.
            if (!syncing_ && t.toStdString() != form_.text(input)) edited(t);
        });
    };
    bindText(text_, Input::Text);
    bindText(thickness_, Input::Thickness);
    bindText(radius_, Input::Radius);
    bindText(k_, Input::K);
    bindText(width_, Input::Width);
    bindText(material_->lineEdit(), Input::Material);
    bindText(die_->lineEdit(), Input::Die);
    // A combo box without a current item reports -1, which is no value of the enum, so it is
    // dropped before the cast.
    connect(fibre_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_ || i < 0) return;
        form_.setFibre(profile::Fibre(i));
        applyForm();
    });
    connect(dims_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_ || i < 0) return;
        form_.setDims(profile::Dims(i));
        applyForm();
    });
    // itemChanged also fires when a cell's colour, tooltip or flags change, not just its text, so
    // code that touches the items must raise syncing_ first.
    connect(list_, &QTableWidget::itemChanged, this, [this] {
        if (!syncing_) listEdited();
    });

    // applyMarks() puts a mark in front of the accessible description. The original is kept in
    // this property, so that each pass starts from it and marks do not pile up; it must be stored
    // before the first applyForm().
    for (QWidget* w : markTargets()) w->setProperty("pppDescription", w->accessibleDescription());
    fillChoices();
    // The profile is what a user comes to type: its field has the focus first.
    text_->setFocus(Qt::OtherFocusReason);
}

void ProfileWindow::load() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("profil"));
    // save() writes all the keys together, so the presence of this one tells whether inputs were
    // ever saved. Without it the form keeps the values it started with.
    if (settings.contains(QStringLiteral("texte"))) {
        form_.set(Input::Thickness, settings.value(QStringLiteral("ep")).toString().toStdString());
        form_.set(Input::Radius, settings.value(QStringLiteral("ray")).toString().toStdString());
        form_.set(Input::K, settings.value(QStringLiteral("k")).toString().toStdString());
        form_.set(Input::Width, settings.value(QStringLiteral("largeur")).toString().toStdString());
        form_.set(Input::Material, settings.value(QStringLiteral("matiere")).toString().toStdString());
        form_.set(Input::Die, settings.value(QStringLiteral("ve")).toString().toStdString());
        // This value is just a place for the answer: the form is set only when the stored word is
        // recognised, and an unknown or missing word leaves its own choice alone. The same goes
        // for the dimensions below.
        profile::Fibre f = profile::Fibre::Half;
        if (ProfileForm::fibreFromWord(settings.value(QStringLiteral("fibre")).toString().toStdString(), f))
            form_.setFibre(f);
        profile::Dims d = profile::Dims::Outer;
        if (ProfileForm::dimsFromWord(settings.value(QStringLiteral("cotes")).toString().toStdString(), d))
            form_.setDims(d);
        form_.set(Input::Text, settings.value(QStringLiteral("texte")).toString().toStdString());
    }
    // showInputs() has to come before fillList(), which takes its rows from the text field and not
    // from the form.
    showInputs();
    fillList();
    applyForm();
}

// Copies the form's texts into the fields with syncing_ up, so the handlers stay quiet. The fibre
// and dimension choices are not written here; the applyForm() that follows in load() and
// newProfile() sets them.
void ProfileWindow::showInputs() {
    syncing_ = true;
    text_->setText(qs(form_.text(Input::Text)));
    thickness_->setText(qs(form_.text(Input::Thickness)));
    radius_->setText(qs(form_.text(Input::Radius)));
    k_->setText(qs(form_.text(Input::K)));
    width_->setText(qs(form_.text(Input::Width)));
    material_->setEditText(qs(form_.text(Input::Material)));
    die_->setEditText(qs(form_.text(Input::Die)));
    syncing_ = false;
}

// Emptying and refilling a list changes the text of its field on the way. syncing_ keeps those
// passing values from the form, and the form's own text is put back at the end.
void ProfileWindow::fillChoices() {
    syncing_ = true;
    const auto fill = [](QComboBox* box, const std::vector<std::string>& choices, const QString& text) {
        QStringList items;
        for (const std::string& c : choices) items << qs(c);
        box->clear();
        box->addItems(items);
        // If the list holds "Acier" and the field "acier", nothing matches, the index becomes -1,
        // and the next line puts "acier" back as typed.
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        box->setEditText(text);
    };
    fill(material_, view::materialChoices(form_), qs(form_.text(Input::Material)));
    fill(die_, view::dieChoices(form_), qs(form_.text(Input::Die)));
    syncing_ = false;
}

// The form must have the new shop before the lists are refilled, since the choices are derived
// from it. The typed material and die stay as they are; applyForm() then recomputes with the new
// shop.
void ProfileWindow::setShop(std::shared_ptr<const shop::Shop> shop) {
    form_.setShop(std::move(shop));
    fillChoices();
    applyForm();
}

// The group and the keys must match those in load(). The two choices are stored as words, not
// numbers, so a change in the order of the enums does not alter their meaning.
void ProfileWindow::save() const {
    QSettings settings;
    settings.beginGroup(QStringLiteral("profil"));
    settings.setValue(QStringLiteral("texte"), qs(form_.text(Input::Text)));
    settings.setValue(QStringLiteral("ep"), qs(form_.text(Input::Thickness)));
    settings.setValue(QStringLiteral("ray"), qs(form_.text(Input::Radius)));
    settings.setValue(QStringLiteral("k"), qs(form_.text(Input::K)));
    settings.setValue(QStringLiteral("largeur"), qs(form_.text(Input::Width)));
    settings.setValue(QStringLiteral("matiere"), qs(form_.text(Input::Material)));
    settings.setValue(QStringLiteral("ve"), qs(form_.text(Input::Die)));
    settings.setValue(QStringLiteral("fibre"), qs(std::string(ProfileForm::fibreWord(form_.fibre()))));
    settings.setValue(QStringLiteral("cotes"), qs(std::string(ProfileForm::dimsWord(form_.dims()))));
}

// The refill ends in applyForm(), which saves, so the inputs stored from the last profile are
// replaced at once.
void ProfileWindow::newProfile() {
    form_.reset();
    showInputs();
    fillList();
    applyForm();
    text_->setFocus(Qt::OtherFocusReason);
}

namespace {
// A table's cell, made when first written.
QTableWidgetItem* cellOf(QTableWidget* table, int row, int column) {
    // item() gives null for a cell that was never set. setItem() hands the new item to the table,
    // which deletes it when the row goes or the table does.
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}
}  // namespace

void ProfileWindow::fillList() { showRows(view::rows(text_->text().toStdString())); }

// Items already in the table are reused, and surplus rows go with theirs. Whether a cell can be
// edited depends on the number of rows too, so flags are worked out again for the whole list. The
// tooltips of refusals are overwritten here, so applyForm() has to follow to put them back.
void ProfileWindow::showRows(const std::vector<view::Row>& rows) {
    syncing_ = true;
    list_->setRowCount(int(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t c = 0; c < view::kColumns; ++c) {
            QTableWidgetItem* item = cellOf(list_, int(row), int(c));
            item->setText(qs(rows[row].cells[c]));
            const bool editable = view::editable(rows.size(), row, view::Column(c));
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (editable) flags |= Qt::ItemIsEditable;
            if (item->flags() != flags) item->setFlags(flags);  // a change of flags repaints, even to the same
            item->setToolTip(c == view::kSide && editable ? qs(view::kSideTip) : QString());
        }
    }
    syncing_ = false;
}

// Reads the table as it stands, edits included; a cell without an item gives an empty string.
std::vector<view::Row> ProfileWindow::listRows() const {
    std::vector<view::Row> rows(std::size_t(list_->rowCount()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t c = 0; c < view::kColumns; ++c)
            if (const QTableWidgetItem* item = list_->item(int(row), int(c)))
                rows[row].cells[c] = item->text().toStdString();
    return rows;
}

// Puts changed rows in all three places: the table, the form, then the text field. The form comes
// before the field so that the field's textChanged finds equal texts and does nothing. A current
// row of -1, as for an empty list, leaves the selection and the focus alone.
void ProfileWindow::setRows(std::vector<view::Row> rows, int current) {
    showRows(rows);
    const QString text = qs(view::text(rows));
    form_.set(Input::Text, text.toStdString());
    text_->setText(text);
    applyForm();
    if (current >= 0 && current < list_->rowCount()) {
        list_->setCurrentCell(current, view::kFlange);
        list_->setFocus(Qt::OtherFocusReason);
    }
}

// Unlike setRows(), this leaves the table as it is, so the cells keep exactly what the user typed
// and the current cell stays; only the text is rebuilt from them.
void ProfileWindow::listEdited() {
    const QString text = qs(view::text(listRows()));
    form_.set(Input::Text, text.toStdString());
    text_->setText(text);
    applyForm();
}

void ProfileWindow::appendRow() {
    std::vector<view::Row> rows = listRows();
    view::appendRow(rows);
    // Taken before the call below, which moves the rows away.
    const int last = int(rows.size()) - 1;
    setRows(std::move(rows), last);
}

void ProfileWindow::insertRow() {
    std::vector<view::Row> rows = listRows();
    // With no current cell currentRow() is -1, and the insertion point becomes row 0.
    const std::size_t at = std::size_t(std::max(0, list_->currentRow()));
    view::insertRow(rows, at);
    const int current = int(std::min(at, rows.size() - 1));
    setRows(std::move(rows), current);
}

void ProfileWindow::removeRow() {
    const int row = list_->currentRow();
    if (row < 0) return;
    std::vector<view::Row> rows = listRows();
    view::removeRow(rows, std::size_t(row));
    // The selection stays at the same place, or goes to the new last row: if row 3 of four (0 to
    // 3) is removed, three are left and min(3, 2) gives 2. When none are left this is -1, and
    // setRows() selects nothing.
    const int current = std::min(row, int(rows.size()) - 1);
    setRows(std::move(rows), current);
}

// The common end of each change to the form. The list must already match the profile text, because
// applyMarks() finds the refused cells by their row. The two choices are written back from the
// form with syncing_ up, so that their handlers do not call this again.
void ProfileWindow::applyForm() {
    syncing_ = true;
    fibre_->setCurrentIndex(int(form_.fibre()));
    dims_->setCurrentIndex(int(form_.dims()));
    syncing_ = false;
    readout_->setText(qs(form_.readout()));
    readout_->setAccessibleName(qs(view::readoutName(form_.readout())));
    fillResults();
    fillShop();
    applyMarks();
    drawing_->update();
    save();
}

// No syncing_ here: nothing listens to the results table, and its cells cannot be edited. The
// first column, the row's name, is aligned left and the values right.
void ProfileWindow::fillResults() {
    const std::vector<view::ResultRow> rows = view::results(form_);
    results_->setRowCount(int(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t c = 0; c < view::kResultColumns; ++c) {
            QTableWidgetItem* item = cellOf(results_, int(row), int(c));
            item->setText(qs(rows[row].cells[c]));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        }
}

void ProfileWindow::fillShop() {
    dieUsed_->setText(qs(view::dieUsedText(form_)));
    mass_->setText(qs(view::massText(form_)));
    // Two versions of the same warnings: the shown one has the sign in front of each line, the one
    // for screen readers goes without it. With no warning both are empty, which clears the label.
    QStringList shown, heard;
    for (const std::string& w : view::warningsText(form_)) {
        shown << qs(view::kWarningSign) + qs(w);
        heard << qs(w);
    }
    warnings_->setText(shown.join(QLatin1Char('\n')));
    warnings_->setAccessibleDescription(heard.join(QLatin1Char('\n')));
}

// The order is a contract: the first seven must match the inputs listed in applyMarks(), the
// read-out comes last, and marks_ and markFrames_ use the same index. The combo boxes stand here
// themselves, not their inner line edits.
std::array<QWidget*, 8> ProfileWindow::markTargets() const {
    return {text_, thickness_, radius_, k_, width_, material_, die_, readout_};
}

void ProfileWindow::applyMarks() {
    const std::array<QWidget*, 8> targets = markTargets();
    const Input inputs[] = {Input::Text, Input::Thickness, Input::Radius, Input::K, Input::Width, Input::Material,
                            Input::Die};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QString mark;
        // Indexes 0 to 6 are inputs and take the reason of their refusal, if there is one; index 7
        // is the read-out, which has a mark of its own.
        if (i < std::size(inputs)) {
            if (const profile::Refusal* r = form_.refusal(inputs[i])) mark = qs(r->reason);
        } else {
            mark = qs(form_.readoutMark());
        }
        marks_[i] = mark;
        // A frame is made when its field is first marked, and afterwards only shown or hidden. It
        // is a child of the field's parent, so it is not clipped to the field.
        if (!markFrames_[i] && !mark.isEmpty()) markFrames_[i] = new MarkFrame(targets[i], targets[i]->parentWidget());
        if (markFrames_[i]) {
            static_cast<MarkFrame*>(markFrames_[i])->place();
            markFrames_[i]->setVisible(!mark.isEmpty());
        }
        const QString description = targets[i]->property("pppDescription").toString();
        // The mark is heard first: "M" and "D" give "M D", and an empty mark gives back the
        // original description.
        targets[i]->setAccessibleDescription(mark.isEmpty() ? description
                                                            : description.isEmpty() ? mark : mark + QLatin1Char(' ') + description);
        QLineEdit* e = qobject_cast<QLineEdit*>(targets[i]);
        // The tint goes on the line edit inside a combo box. The read-out is a label, so e stays
        // null and no background changes.
        if (auto* box = qobject_cast<QComboBox*>(targets[i])) e = box->lineEdit();
        if (e) {
            QPalette pal = e->palette();
            // The normal colour comes from the window's palette, because the field's own may still
            // hold the tint of an earlier mark.
            pal.setColor(QPalette::Base, mark.isEmpty() ? palette().color(QPalette::Base) : kTint);
            e->setPalette(pal);
        }
    }
    // The flange or bend a refusal names, tinted in the list.
    syncing_ = true;
    for (int row = 0; row < list_->rowCount(); ++row)
        for (int c = 0; c < int(view::kColumns); ++c)
            if (QTableWidgetItem* item = list_->item(row, c)) {
                // Only cells that carry a tint are reset, which spares the rest a repaint.
                // syncing_ is up because each such write sends itemChanged, which would otherwise
                // lead through listEdited() and applyForm() back here.
                if (item->data(Qt::BackgroundRole).isValid()) item->setData(Qt::BackgroundRole, QVariant());
                // The side column is left out because showRows() gave its cells a standing tip.
                if (c != view::kSide && !item->toolTip().isEmpty()) item->setToolTip({});
            }
    for (const profile::Refusal& r : form_.refusals()) {
        std::size_t row = 0;
        view::Column column = view::kFlange;
        // A refusal that belongs to no cell of the list is skipped; its field may still be marked
        // above. When two name the same cell, the later reason is the one in the tooltip.
        if (!view::refusalCell(r, std::size_t(list_->rowCount()), row, column)) continue;
        if (QTableWidgetItem* item = list_->item(int(row), int(column))) {
            item->setBackground(kTint);
            item->setToolTip(qs(r.reason));
        }
    }
    syncing_ = false;
}

// isHidden() tells whether the frame itself was hidden, whatever the state of the window around
// it. A widget that is not a mark target gives an empty string, and so does a field never marked.
QString ProfileWindow::markShown(const QWidget* widget) const {
    const std::array<QWidget*, 8> targets = markTargets();
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (widget == targets[i]) return markFrames_[i] && !markFrames_[i]->isHidden() ? marks_[i] : QString();
    return {};
}

void ProfileWindow::copySheet() {
    const ProfileSheet sheet = profileSheet(form_);
    auto* mime = new QMimeData;
    mime->setText(qs(profileSheetText(sheet)));
    mime->setHtml(qs(profileSheetHtml(sheet)));
    // The clipboard takes ownership of the data. It holds the sheet both as plain text and as
    // HTML, and the program pasted into picks the one it can use.
    QGuiApplication::clipboard()->setMimeData(mime);
}

namespace {
// The printing code passes the form through as an untyped pointer, so the caller must hand over a
// ProfileForm, as printSheet() does. The date and the header are read when the page is painted.
bool paintProfilePage(QPagedPaintDevice& device, void* form) {
    return printProfileSheetPage(device, *static_cast<const ProfileForm*>(form), QDate::currentDate(),
                                 loadSheetHeader());
}
}  // namespace

QString ProfileWindow::saveBlank() {
    const dxf::Part part = blankPart();
    // The full name is needed: inside the class, saveBlank alone would find this member. The
    // lambda refers to the local part, so it may be used only during this call.
    return ppp::ui::saveBlank(this, [&](const dxf::Options& options) { return dxf::profileFile(form_, options, part); });
}

void ProfileWindow::printSheet() {
    const std::u16string docName = u"Fiche de profil";
    printPages(this, docName, paintProfilePage, &form_);
}

void ProfileWindow::copyBendingSheet() {
    // The header supplies the reference, and its material goes along too, so the copied sheet
    // starts from the same header data as the printed one.
    const SheetHeader header = loadSheetHeader();
    const BendingSheet sheet = bendingSheet(form_, header.reference.toStdString(), header.material.toStdString());
    auto* mime = new QMimeData;
    mime->setText(qs(bendingSheetText(sheet)));
    mime->setHtml(qs(bendingSheetHtml(sheet)));
    QGuiApplication::clipboard()->setMimeData(mime);
}

namespace {
// The same contract as paintProfilePage(): the pointer must be that of a ProfileForm.
bool paintBendingPage(QPagedPaintDevice& device, void* form) {
    return printBendingSheetPage(device, *static_cast<const ProfileForm*>(form), QDate::currentDate(),
                                 loadSheetHeader());
}
}  // namespace

void ProfileWindow::printBendingSheet() {
    const std::u16string docName = vcl::fromUtf8(kBendingSheetTitle);
    printPages(this, docName, paintBendingPage, &form_);
}

void ProfileWindow::openShop() {
    // The window is made at the first call and then shown again, so it starts from the form's shop
    // just once. Its changes come back through setShop().
    if (!shopWindow_) {
        shopWindow_ = new ShopWindow(form_.shop() ? *form_.shop() : shop::defaults(), shopReadError_, this);
        connect(shopWindow_, &ShopWindow::shopChanged, this,
                [this](std::shared_ptr<const shop::Shop> shop) { setShop(std::move(shop)); });
        // Called back later, this reads the form at that moment and so gives the present entries,
        // in the order material, thickness, die.
        shopWindow_->pieceStart = [this] {
            return std::array<QString, 3>{qs(form_.text(Input::Material)), qs(form_.text(Input::Thickness)),
                                          qs(form_.text(Input::Die))};
        };
    }
    shopWindow_->show();
    // The window may already be open behind another one, where show() alone would change nothing
    // visible.
    shopWindow_->raise();
    shopWindow_->activateWindow();
}

// Returning true ends the event here; the rest goes on to the widget. Keys typed in an open cell
// editor go to the editor and not to list_, so the list's keys do not disturb typing.
bool ProfileWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == list_) {
            if (key->key() == Qt::Key_Insert) {
                insertRow();
                return true;
            }
            if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
                removeRow();
                return true;
            }
            // Tested before plain Enter, which would otherwise take this key too. Delete needs
            // Ctrl as well, so pressing it alone does not remove a row.
            if (enter && (key->modifiers() & Qt::ControlModifier)) {
                appendRow();
                return true;
            }
            if (enter) {
                // Enter (outside a cell's editor) moves on to the next cell.
                const int row = list_->currentRow(), column = list_->currentColumn();
                // Goes along the row, then to the first cell of the next one; after the last cell
                // of the last row it appends a row, so a profile can be typed with Enter alone.
                if (column + 1 < int(view::kColumns)) {
                    list_->setCurrentCell(row, column + 1);
                } else if (row + 1 < list_->rowCount()) {
                    list_->setCurrentCell(row + 1, 0);
                } else {
                    appendRow();
                }
                return true;
            }
        } else if (enter && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched))) {
            // Enter moves on, as in the one-bend window.
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* w = static_cast<QWidget*>(watched);
        // The mouse is over the line edit inside a combo box, but the mark and the description
        // belong to the box, so the lookup goes on with that.
        if (auto* box = qobject_cast<QComboBox*>(w->parentWidget()); box && qobject_cast<QLineEdit*>(w)) w = box;
        const QString mark = markShown(w);
        const QString description = w->property("pppDescription").toString();
        // The mark comes first and the description on a line below it. With neither, the event is
        // passed on and Qt handles the tooltip as usual.
        const QString tip = mark.isEmpty() ? description : description.isEmpty() ? mark : mark + QLatin1Char('\n') + description;
        if (!tip.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, w);
            return true;
        }
    }
    // A frame is not a child of its field, so Qt does not move it along. All existing frames are
    // placed again, whichever widget moved, and the event still goes on to that widget.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        for (QWidget* f : markFrames_)
            if (f) static_cast<MarkFrame*>(f)->place();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ppp::ui
