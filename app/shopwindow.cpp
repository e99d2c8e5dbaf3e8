#include "shopwindow.hpp"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "guidewindow.hpp"
#include "profile_view.hpp"
#include "shop_files.hpp"
#include "userguide.hpp"

namespace ppp::ui {

using shopview::Table;

std::function<QString(bool save, const QString& proposed)> chooseShopFile;

namespace {

QString qs(const char* s) { return QString::fromUtf8(s); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
QString plain(const char* label) { return qs(profileview::plain(label)); }

const QColor kTint(255, 222, 222);

// The folder as the user's system writes it.
QString folderShown(const std::string& folder) { return QDir::toNativeSeparators(qs(folder)); }

}  // namespace

ShopWindow::ShopWindow(const shop::Shop& shop, const QString& readError, QWidget* parent)
    : QWidget(parent, Qt::Window), tables_(shop) {
    setObjectName(QStringLiteral("atelier"));
    setWindowTitle(qs(shopview::kShopTitle));
    setAccessibleName(qs(shopview::kShopTitle));
    resize(760, 460);

    auto* column = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    column->addWidget(tabs_, 1);
    for (Table t : shopview::kTables) {
        auto* view = new QTableWidget(0, int(shopview::columns(t).size()), tabs_);
        const shopview::TableWords& words = shopview::words(t);
        view->setObjectName(QLatin1String(words.name));
        view->setAccessibleName(plain(words.title));
        QStringList headers;
        for (const shopview::ColumnWords& c : shopview::columns(t)) headers << qs(c.header);
        view->setHorizontalHeaderLabels(headers);
        for (int c = 0; c < view->columnCount(); ++c) {
            const QString tip = qs(shopview::columns(t)[std::size_t(c)].tip);
            view->horizontalHeaderItem(c)->setToolTip(tip);
            view->horizontalHeaderItem(c)->setData(Qt::AccessibleDescriptionRole, tip);
        }
        view->horizontalHeader()->setStretchLastSection(true);
        view->setTabKeyNavigation(false);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        views_[std::size_t(t)] = view;
        tabs_->addTab(view, qs(words.title));
        fill(t);
        // Columns as wide as the shop's names and the titles, once: not at
        // every keystroke.
        view->resizeColumnsToContents();
        connect(view, &QTableWidget::itemChanged, this, [this, t](QTableWidgetItem* item) {
            if (syncing_) return;
            tables_.set(t, std::size_t(item->row()), std::size_t(item->column()), item->text().toStdString());
            edited();
        });
    }

    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto button = [&](const char* label, const char* name, auto slot) {
        auto* b = new QPushButton(qs(label), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(shopview::kAddRow, shopview::kAddRowName, [this] { addRow(); });
    button(shopview::kRemoveRow, shopview::kRemoveRowName, [this] { removeRow(); });
    button(shopview::kImport, shopview::kImportName, [this] { importTable(); });
    button(shopview::kExport, shopview::kExportName, [this] { exportTable(); });
    button(shopview::kMeasureCommand, shopview::kMeasureName, [this] { openMeasure(); });
    buttons->addStretch(1);
    button(shopview::kClose, "fermer", [this] { close(); });

    status_ = new QLabel(this);
    status_->setObjectName(QLatin1String(shopview::kStatusName));
    status_->setAccessibleName(QStringLiteral("État"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(status_);
    // Where the shop is kept, or why the user's own could not be read: then
    // its files stay as they are until the user edits.
    if (!readError.isEmpty())
        setStatus(qs(shopview::kReadRefused) + readError);
    else if (QFileInfo(qs(shop::userFolder())).isDir())
        setStatus(qs(shopview::kKeptIn) + folderShown(shop::userFolder()));

    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);
    addGuideKey(this, kGuideShop);  // F1: the guide's section on the shop
    buildMeasure();
}

ShopWindow::~ShopWindow() {
    // The children go after the tables: nothing they say on their way out reaches them.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

QString ShopWindow::status() const { return status_->text(); }

Table ShopWindow::current() const { return shopview::kTables[std::size_t(std::max(0, tabs_->currentIndex()))]; }

void ShopWindow::fill(Table t) {
    syncing_ = true;
    QTableWidget* view = table(t);
    const shopview::Rows& rows = tables_.rows(t);
    view->setRowCount(int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < std::size_t(view->columnCount()); ++c) {
            QTableWidgetItem* item = view->item(int(r), int(c));
            if (!item) {
                item = new QTableWidgetItem;
                view->setItem(int(r), int(c), item);
            }
            item->setText(qs(rows[r][c]));
        }
    syncing_ = false;
}

void ShopWindow::setStatus(const QString& text) {
    status_->setText(text);
    status_->setAccessibleDescription(text);
}

void ShopWindow::mark(const shopview::Refusal* refusal) {
    syncing_ = true;
    for (Table t : shopview::kTables) {
        QTableWidget* view = table(t);
        for (int r = 0; r < view->rowCount(); ++r) {
            const bool refused = refusal && refusal->table == t && std::size_t(r) == refusal->row;
            for (int c = 0; c < view->columnCount(); ++c)
                if (QTableWidgetItem* item = view->item(r, c)) {
                    if (refused) {
                        item->setBackground(kTint);
                        item->setToolTip(qs(refusal->why));
                    } else if (item->data(Qt::BackgroundRole).isValid()) {
                        item->setData(Qt::BackgroundRole, QVariant());
                        item->setToolTip(QString());
                    }
                }
        }
    }
    syncing_ = false;
}

void ShopWindow::edited() {
    shopview::Refusal refusal;
    const std::optional<shop::Shop> checked = tables_.shop(&refusal);
    if (!checked) {
        mark(&refusal);
        setStatus(qs(shopview::kNotKept) + qs(refusal.why));
        return;
    }
    mark(nullptr);
    const std::string folder = shop::userFolder();
    const std::string why = shop::saveFolder(folder, *checked);
    setStatus(why.empty() ? qs(shopview::kKeptIn) + folderShown(folder) : qs(shopview::kNotKept) + qs(why));
    emit shopChanged(std::make_shared<const shop::Shop>(*checked));
}

void ShopWindow::addRow() {
    const Table t = current();
    tables_.addRow(t);
    fill(t);
    QTableWidget* view = table(t);
    view->setCurrentCell(view->rowCount() - 1, 0);
    view->setFocus(Qt::OtherFocusReason);
    edited();
}

void ShopWindow::removeRow() {
    const Table t = current();
    QTableWidget* view = table(t);
    const int row = view->currentRow();
    if (row < 0) return;
    tables_.removeRow(t, std::size_t(row));
    fill(t);
    if (view->rowCount() > 0) view->setCurrentCell(std::min(row, view->rowCount() - 1), view->currentColumn());
    edited();
}

QString ShopWindow::askFile(bool save, Table t) {
    const QString proposed = qs(shopview::words(t).file);
    if (chooseShopFile) return chooseShopFile(save, proposed);
    QSettings settings;
    settings.beginGroup(QStringLiteral("atelier"));
    const QString folder = settings.value(QStringLiteral("dossier"), QDir::homePath()).toString();
    const QString title = plain(save ? shopview::kExport : shopview::kImport).remove(QChar(0x2026)) + proposed;
    const QString filter = QStringLiteral("CSV (*.csv);;* (*)");
    const QString file = save ? QFileDialog::getSaveFileName(this, title, QDir(folder).filePath(proposed), filter)
                              : QFileDialog::getOpenFileName(this, title, folder, filter);
    if (!file.isEmpty()) settings.setValue(QStringLiteral("dossier"), QFileInfo(file).absolutePath());
    return file;
}

void ShopWindow::importTable() {
    const Table t = current();
    const QString file = askFile(false, t);
    if (file.isEmpty()) return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        setStatus(qs(shopview::kImportRefused) + QStringLiteral("« ") + QDir::toNativeSeparators(file) +
                  QStringLiteral(" » : ") + in.errorString());
        return;
    }
    const QByteArray bytes = in.readAll();
    const std::string why = tables_.import(t, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!why.empty()) {
        setStatus(qs(shopview::kImportRefused) + qs(why));
        return;
    }
    fill(t);
    edited();
}

void ShopWindow::exportTable() {
    const Table t = current();
    std::string why;
    const std::string bytes = tables_.exportFile(t, &why);
    if (!why.empty()) {
        setStatus(qs(shopview::kNotKept) + qs(why));
        return;
    }
    const QString file = askFile(true, t);
    if (file.isEmpty()) return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !out.commit()) {
        setStatus(qs(shopview::kNotKept) + QStringLiteral("« ") + QDir::toNativeSeparators(file) +
                  QStringLiteral(" » : ") + out.errorString());
        return;
    }
    setStatus(qs(shopview::kExportedTo) + QDir::toNativeSeparators(file));
}

void ShopWindow::buildMeasure() {
    measure_ = new QDialog(this);
    measure_->setObjectName(QStringLiteral("mesure"));
    measure_->setWindowTitle(qs(shopview::kMeasureTitle));
    measure_->setAccessibleName(qs(shopview::kMeasureTitle));
    auto* column = new QVBoxLayout(measure_);
    auto* note = new QLabel(qs(shopview::kMeasureNote), measure_);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* fields = new QFormLayout;
    column->addLayout(fields);
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i) {
        const shopview::PieceWords& words = shopview::words(static_cast<shopview::PieceField>(i));
        auto* e = new QLineEdit(measure_);
        e->setObjectName(QLatin1String(words.name));
        e->setAccessibleName(plain(words.label).remove(QRegularExpression(QStringLiteral("\\s*:$"))));
        e->setAccessibleDescription(qs(words.description));
        e->setToolTip(qs(words.description));
        fields->addRow(qs(words.label), e);
        connect(e, &QLineEdit::textChanged, this, [this] { measureTyped(); });
        pieceFields_[i] = e;
    }
    measured_ = new QLabel(measure_);
    measured_->setObjectName(QLatin1String(shopview::kMeasureResultName));
    measured_->setAccessibleName(QStringLiteral("v"));
    measured_->setTextFormat(Qt::PlainText);
    measured_->setWordWrap(true);
    measured_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(measured_);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    buttons->addStretch(1);
    store_ = new QPushButton(qs(shopview::kMeasureStore), measure_);
    store_->setObjectName(QLatin1String(shopview::kMeasureStoreName));
    store_->setDefault(true);
    connect(store_, &QPushButton::clicked, this, [this] { storeMeasure(); });
    buttons->addWidget(store_);
    auto* close = new QPushButton(qs(shopview::kClose), measure_);
    close->setObjectName(QStringLiteral("m-fermer"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, measure_, &QDialog::reject);
    buttons->addWidget(close);
    measureTyped();
}

void ShopWindow::measureTyped() {
    shopview::Piece piece;
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i) piece.texts[i] = pieceFields_[i]->text().toStdString();
    const shopview::Measured m = shopview::measure(piece);
    measured_->setText(qs(m.text));
    measured_->setAccessibleDescription(qs(m.text));
    store_->setEnabled(m.measure.has_value());
}

void ShopWindow::openMeasure() {
    if (pieceStart) {
        const std::array<QString, 3> start = pieceStart();
        for (std::size_t i = 0; i < start.size(); ++i)
            if (pieceFields_[i]->text().isEmpty()) pieceFields_[i]->setText(start[i].trimmed());
    }
    measure_->open();
    pieceFields_[0]->setFocus(Qt::OtherFocusReason);
}

void ShopWindow::storeMeasure() {
    shopview::Piece piece;
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i) piece.texts[i] = pieceFields_[i]->text().toStdString();
    const shopview::Measured m = shopview::measure(piece);
    if (!m.measure) return;
    const std::size_t row = tables_.putMeasure(*m.measure);
    fill(Table::Measures);
    tabs_->setCurrentIndex(int(Table::Measures));
    table(Table::Measures)->setCurrentCell(int(row), 0);
    edited();
    measure_->accept();
}

}  // namespace ppp::ui
