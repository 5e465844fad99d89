#include "slots/SlotsPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>

#include <numeric>
#include <set>

#include "link/AnsiText.h"
#include "slots/MemoryFile.h"
#include "slots/SlotCsv.h"
#include "slots/SlotEdit.h"
#include "slots/SlotFile.h"
#include "slots/SlotWording.h"
#include "slots/StoreChange.h"

namespace dz {

namespace {

constexpr int kColumns = SlotTableModel::kColumns;  // grid columns 1 to 11; column 0 is the vertical header
constexpr int kFixedWidth = 40;
constexpr int kRowHeight = 20;
constexpr int kColumnWidths[kColumns] = {152, 75, 60, 58, 72, 55, 48, 72, 49, 47, 41};
constexpr int kNameColumn = 1;
constexpr int kNumberColumn = 11;

const QString kClearQuestion = QStringLiteral(
    "Wirklich alle Speicherplätze im KAV72 löschen? Vorher wird eine Sicherung aller Speicherplätze angelegt.");
const QString kDiscardQuestion = QStringLiteral(
    "The memory slots have changes that were neither written to the KAV72 nor saved in a file.\n"
    "Discard them?");
// The raw records, back to back: what a paste in this program takes.
const QString kSlotsMime = QStringLiteral("application/x-dizuro-slots");

bool inside(const QWidget* w, const QWidget* area)
{
    return w != nullptr && (w == area || area->isAncestorOf(w));
}

}  // namespace

SlotsPage::SlotsPage(PageContext context, QWidget* parent)
    : Page(context, QStringLiteral("TS_Speicher"), parent),
      m_model(new SlotTableModel(m_store, this)),
      m_transfer(context.link, m_store, *this),
      m_undo(new QUndoStack(this)),
      m_pacer(new Pacer([this] { showLatestProgress(); }, this))
{
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    m_store.changed = [this](int first, int last) { slotsChanged(first, last); };
    m_model->edited = [this](int slot, int column, const QString& text) { storeTyped(slot, column, text); };
    m_model->setNumberFormat(numberFormat());

    Label1 = named(new QLabel(QStringLiteral("Speicherplätze:"), this), "Label1");
    Label1->setGeometry(8, 4, 200, 17);
    buildGrid();

    constexpr int kSide = 816;
    constexpr int kSideWidth = 157;
    B_Laden = named(new QPushButton(QStringLiteral("Laden vom KAV72"), this), "B_Laden");
    B_Laden->setGeometry(kSide, 24, kSideWidth, 25);
    B_Speichern = named(new QPushButton(QStringLiteral("Speichern im KAV72"), this), "B_Speichern");
    B_Speichern->setGeometry(kSide, 56, kSideWidth, 25);
    B_Speichern->setEnabled(false);
    // Apart from the others: it wipes the receiver's slots.
    B_Loeschen = named(new QPushButton(QStringLiteral("Alles Löschen"), this), "B_Loeschen");
    B_Loeschen->setGeometry(kSide, 104, kSideWidth, 25);

    Label2 = named(new QLabel(QStringLiteral("Datei:"), this), "Label2");
    Label2->setGeometry(kSide, 152, kSideWidth, 17);
    LB_Speicher = named(new QListWidget(this), "LB_Speicher");
    // Room for a second line: which slots a read missed.
    LB_Speicher->setGeometry(kSide, 170, kSideWidth, 34);
    LB_Speicher->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Speicher->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Speicher->addItem(QStringLiteral("keine"));

    Label3 = named(new QLabel(QStringLiteral("Bytes:"), this), "Label3");
    Label3->setGeometry(kSide, 206, 44, 17);
    L_SBytes = named(new QLabel(QStringLiteral("0"), this), "L_SBytes");
    L_SBytes->setGeometry(kSide + 48, 206, kSideWidth - 48, 17);
    L_Unsaved =
        named(new QLabel(QStringLiteral("Änderungen weder im KAV72 noch in einer Datei gesichert"), this), "L_Unsaved");
    L_Unsaved->setGeometry(kSide, 240, kSideWidth, 34);
    L_Unsaved->setWordWrap(true);
    L_Unsaved->setVisible(false);
    buildActions();

    connect(B_Laden, &QPushButton::clicked, this, &SlotsPage::B_LadenClick);
    connect(B_Speichern, &QPushButton::clicked, this, &SlotsPage::B_SpeichernClick);
    connect(B_Loeschen, &QPushButton::clicked, this, &SlotsPage::B_LoeschenClick);

    // A larger window shows more of the grid; the column beside it keeps to the right edge.
    anchor({SG_Speicher}, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    anchor({B_Laden, B_Speichern, B_Loeschen, Label2, LB_Speicher, Label3, L_SBytes, L_Unsaved}, Qt::RightEdge);
}

SlotsPage::~SlotsPage()
{
    // The store goes with this part of the page; its children (the grid, the model) later.
    m_store.changed = nullptr;
    disconnect(m_undo, nullptr, this, nullptr);
}

void SlotsPage::buildGrid()
{
    SG_Speicher = new QTableView(this);
    SG_Speicher->setObjectName(QStringLiteral("SG_Speicher"));
    SG_Speicher->setModel(m_model);
    QHeaderView* top = SG_Speicher->horizontalHeader();
    top->setFixedHeight(kRowHeight);
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setSectionsClickable(false);
    for (int c = 0; c < kColumns; ++c) {
        SG_Speicher->setColumnWidth(c, kColumnWidths[c]);
    }
    // A larger window gives the room to the names; at the first size the columns fill the grid exactly.
    top->setSectionResizeMode(0, QHeaderView::Stretch);
    // The fixed column shows the slot numbers, so that a row is known for its slot while
    // scrolling; it selects a whole row, for copying slots.
    QHeaderView* side = SG_Speicher->verticalHeader();
    side->setFixedWidth(kFixedWidth);
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setDefaultSectionSize(kRowHeight);
    side->setSectionsClickable(true);
    side->setDefaultAlignment(Qt::AlignCenter);
    // Exactly as wide as its columns and the scroll bar: no gap, and no horizontal scrolling.
    const int width = 2 * SG_Speicher->frameWidth() + kFixedWidth +
                      std::accumulate(std::begin(kColumnWidths), std::end(kColumnWidths), 0) +
                      SG_Speicher->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, SG_Speicher);
    SG_Speicher->setGeometry(8, 24, width, 476);
    SG_Speicher->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SG_Speicher->setSelectionBehavior(QAbstractItemView::SelectItems);
    SG_Speicher->setWordWrap(false);
    m_gridPalette = SG_Speicher->palette();
    setEditing(false);

    connect(SG_Speicher->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) { SG_SpeicherSelectCell(now.column() + 1, now.row() + 1); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (inside(old, SG_Speicher) && !inside(now, SG_Speicher)) {
            SG_SpeicherExit();
        }
    });
}

void SlotsPage::buildActions()
{
    const auto action = [this](QWidget* on, const char* name, const QString& text, QList<QKeySequence> keys,
                               Qt::ShortcutContext context, auto slot) {
        auto* a = new QAction(text, on);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(context);
        connect(a, &QAction::triggered, this, slot);
        on->addAction(a);
        return a;
    };
    // On the page and its children: an open cell editor takes these keys for its own text first.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& k : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        if (!redoKeys.contains(k)) {
            redoKeys << k;
        }
    }
    m_undoAction = action(this, "A_Undo", QStringLiteral("&Undo"), QKeySequence::keyBindings(QKeySequence::Undo),
                          Qt::WidgetWithChildrenShortcut, [this] {
                              if (!m_transfer.running()) {
                                  finishEditing();
                                  m_undo->undo();
                              }
                          });
    m_redoAction = action(this, "A_Redo", QStringLiteral("&Redo"), redoKeys, Qt::WidgetWithChildrenShortcut, [this] {
        if (!m_transfer.running()) {
            finishEditing();
            m_undo->redo();
        }
    });
    connect(m_undo, &QUndoStack::canUndoChanged, this, &SlotsPage::updateControls);
    connect(m_undo, &QUndoStack::canRedoChanged, this, &SlotsPage::updateControls);
    // On the grid alone, so that a cell editor keeps its own copy and paste of text.
    action(SG_Speicher, "A_Copy", QStringLiteral("&Copy"), QKeySequence::keyBindings(QKeySequence::Copy),
           Qt::WidgetShortcut, &SlotsPage::copySlots);
    m_pasteAction = action(SG_Speicher, "A_Paste", QStringLiteral("&Paste"),
                           QKeySequence::keyBindings(QKeySequence::Paste), Qt::WidgetShortcut, &SlotsPage::pasteSlots);
    updateControls();
}

QModelIndex SlotsPage::cellIndex(int column, int row) const
{
    return m_model->index(row - 1, column - 1);
}

QString SlotsPage::cellText(int column, int row) const
{
    return m_model->data(cellIndex(column, row), Qt::DisplayRole).toString();
}

NumberFormat SlotsPage::numberFormat() const
{
    return NumberFormat{locale().decimalPoint().toStdString(), locale().groupSeparator().toStdString()};
}

void SlotsPage::changeEvent(QEvent* event)
{
    Page::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        m_model->setNumberFormat(numberFormat());
    }
}

void SlotsPage::setEditing(bool on)
{
    SG_Speicher->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void SlotsPage::updateControls()
{
    const bool running = m_transfer.running();
    const bool startable = m_linkFree && !running;
    B_Laden->setEnabled(startable);
    B_Speichern->setEnabled(startable && !m_store.empty());
    B_Loeschen->setEnabled(startable);
    m_undoAction->setEnabled(!running && m_undo->canUndo());
    m_redoAction->setEnabled(!running && m_undo->canRedo());
    m_pasteAction->setEnabled(!running);
}

void SlotsPage::setLinkFree(bool free)
{
    m_linkFree = free;
    updateControls();
}

void SlotsPage::slotsChanged(int first, int last)
{
    m_model->slotsChanged(first, last);
    const bool modified = m_store.modified();
    if (modified != m_modifiedShown) {
        m_modifiedShown = modified;
        L_Unsaved->setVisible(modified);
        emit modifiedChanged(modified);
    }
    updateControls();
}

// ---- transfers

void SlotsPage::B_LadenClick()
{
    if (!m_ctx.link.idle()) {
        return;
    }
    if (m_ctx.link.linkUp() && !mayDiscardChanges()) {
        return;
    }
    const SlotOutcome outcome = m_transfer.readAll();
    if (outcome.kind == SlotOutcome::Kind::NotStarted) {
        return;
    }
    // What the undo stack holds was done to the slots before the read.
    m_undo->clear();
    showOutcome(outcome, false);
}

void SlotsPage::B_SpeichernClick()
{
    if (!m_ctx.link.idle()) {
        return;
    }
    // A name still being typed is part of what the user asked to write.
    finishEditing();
    const SlotOutcome outcome = m_transfer.writeAll();
    if (outcome.kind != SlotOutcome::Kind::NotStarted) {
        showOutcome(outcome, true);
    }
}

void SlotsPage::B_LoeschenClick()
{
    if (!m_ctx.link.idle()) {
        return;
    }
    if (!m_ctx.dialogs.confirm(kClearQuestion, DefaultAnswer::No)) {
        return;
    }
    finishEditing();
    const SlotOutcome outcome = m_transfer.clearAll();
    if (outcome.kind != SlotOutcome::Kind::NotStarted) {
        showOutcome(outcome, true);
    }
}

void SlotsPage::showOutcome(const SlotOutcome& outcome, bool boxed)
{
    const QString missing =
        outcome.task == SlotTask::Read && !outcome.missing.empty()
            ? QStringLiteral("%1 of 63 missing: %2").arg(outcome.missing.size()).arg(slotRanges(outcome.missing))
            : QString();
    showSource(slotOutcomeLine(outcome), missing);
    if (boxed) {
        m_ctx.dialogs.information(slotOutcomeMessage(outcome));
    }
    emit transferFinished();
}

QString SlotsPage::closeQuestion() const
{
    return slotCloseQuestion(m_transfer.task());
}

void SlotsPage::setTransferRunning(bool running)
{
    if (running) {
        m_phaseShown.reset();
        m_byteCount.clear();
    } else {
        m_pacer->flush();
    }
    // The grid shows the slots but takes no change until the transfer is over: a write
    // sends the slots as they were when it was asked for, and a read replaces them.
    if (running) {
        finishEditing();
        QPalette p = m_gridPalette;
        p.setColor(QPalette::Base, m_gridPalette.color(QPalette::Window));
        SG_Speicher->setPalette(p);
        SG_Speicher->setToolTip(QStringLiteral("The slots cannot be changed while a transfer runs."));
    } else {
        SG_Speicher->setPalette(m_gridPalette);
        SG_Speicher->setToolTip(QString());
    }
    m_model->setReadOnly(running);
    updateControls();
}

void SlotsPage::showProgress(const SlotProgress& progress)
{
    m_phase = progress.phase;
    // The backup and the read-back count nothing on the page: the count of the write stays.
    if (progress.phase != SlotPhase::BackingUp && progress.phase != SlotPhase::Verifying) {
        m_byteCount = slotByteCount(progress);
    }
    m_pacer->request();
}

void SlotsPage::showLatestProgress()
{
    if (m_phaseShown != m_phase) {
        m_phaseShown = m_phase;
        showSource(slotPhaseLine(m_phase));
    }
    if (!m_byteCount.isEmpty()) {
        L_SBytes->setText(m_byteCount);
    }
}

void SlotsPage::showBadBlock()
{
    m_ctx.dialogs.information(slotBadBlockMessage());
}

void SlotsPage::showSource(const QString& text, const QString& second)
{
    LB_Speicher->clear();
    LB_Speicher->addItem(text);
    if (!second.isEmpty()) {
        LB_Speicher->addItem(second);
    }
    LB_Speicher->setToolTip(second);
}

// ---- editing

void SlotsPage::SG_SpeicherSelectCell(int column, int row)
{
    StoreEditedCell();
    setEditing(column == kNameColumn || column == kNumberColumn);
    EditCol = column;
    EditRow = row;
}

void SlotsPage::SG_SpeicherExit()
{
    StoreEditedCell();
}

void SlotsPage::StoreEditedCell()
{
    if (EditRow >= 1 && EditRow <= slot::kCount) {
        commitEditor(cellIndex(EditCol, EditRow));
    }
}

void SlotsPage::finishEditing()
{
    commitEditor(SG_Speicher->currentIndex());
}

void SlotsPage::commitEditor(const QModelIndex& at)
{
    if (QWidget* editor = SG_Speicher->indexWidget(at)) {
        QAbstractItemDelegate* delegate = SG_Speicher->itemDelegateForIndex(at);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void SlotsPage::storeTyped(int slot, int column, const QString& text)
{
    if (column + 1 == kNameColumn) {
        // An emptied cell stores nothing, and a text that is what the cell showed changes nothing.
        if (text.isEmpty() || text == cellText(kNameColumn, slot)) {
            return;
        }
        const std::string field = nameField(toAnsi(text.toStdString()));
        if (const std::optional<SlotChange> c = m_store.nameChange(slot, field)) {
            change(*c, QStringLiteral("Name of slot %1").arg(slot));
        }
        return;
    }
    if (const std::optional<int> number = slotNumber(text.toStdString())) {
        if (const std::optional<SlotChange> c = m_store.numberChange(slot, *number)) {
            change(*c, QStringLiteral("Number of slot %1").arg(slot));
        }
    }
}

void SlotsPage::change(SlotChange c, const QString& text)
{
    if (c.empty() || m_transfer.running()) {
        return;
    }
    m_undo->push(new StoreChange(m_store, std::move(c), text));
}

bool SlotsPage::mayDiscardChanges()
{
    // A name still being typed is a change too.
    finishEditing();
    return !isModified() || m_ctx.dialogs.confirm(kDiscardQuestion, DefaultAnswer::No);
}

void SlotsPage::copySlots()
{
    finishEditing();
    std::set<int> rows;
    for (const QModelIndex& i : SG_Speicher->selectionModel()->selectedIndexes()) {
        rows.insert(i.row() + 1);
    }
    if (rows.empty() && SG_Speicher->currentIndex().isValid()) {
        rows.insert(SG_Speicher->currentIndex().row() + 1);
    }
    // Only what is here: a slot not held has no record to copy.
    std::vector<SlotEntry> entries;
    QByteArray raw;
    for (const int row : rows) {
        if (m_store.held(row)) {
            const SlotRecord& r = m_store.record(row);
            raw.append(reinterpret_cast<const char*>(r.bytes.data()), slot::kRecordSize);
            entries.push_back({row, r});
        }
    }
    if (entries.empty()) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(kSlotsMime, raw);
    mime->setText(QString::fromStdString(slotsToCsv(entries)));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void SlotsPage::pasteSlots()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const int target = SG_Speicher->currentIndex().isValid() ? SG_Speicher->currentIndex().row() + 1 : 0;
    if (mime == nullptr || !mime->hasFormat(kSlotsMime) || target < 1 || m_transfer.running()) {
        return;
    }
    const QByteArray raw = mime->data(kSlotsMime);
    const int copied = static_cast<int>(raw.size() / slot::kRecordSize);
    if (copied == 0 || raw.size() % slot::kRecordSize != 0) {
        return;
    }
    finishEditing();
    // Rows below the last slot are not there: what would land beyond it is left out.
    const int count = std::min(copied, slot::kCount - target + 1);
    std::vector<SlotEntry> entries;
    for (int i = 0; i < count; ++i) {
        SlotEntry e{target + i, {}};
        std::copy_n(raw.constData() + i * slot::kRecordSize, slot::kRecordSize, e.record.bytes.begin());
        entries.push_back(e);
    }
    change(m_store.recordsChange(entries, SlotOrigin::Paste),
           count == 1 ? QStringLiteral("Paste into slot %1").arg(target)
                      : QStringLiteral("Paste into slots %1 to %2").arg(target).arg(target + count - 1));
}

// ---- files

void SlotsPage::fileOpen()
{
    if (m_transfer.running()) {
        return;
    }
    // The menu takes no focus from the grid: a name still being typed is a change to keep or discard.
    finishEditing();
    m_ctx.OD_App.DefaultExt = QStringLiteral("*.Mem");
    m_ctx.OD_App.Filter = QStringLiteral("Memory file *.Mem|*.Mem|CSV *.csv|*.csv");
    if (!m_ctx.dialogs.openFile(m_ctx.OD_App)) {
        return;
    }
    const QString path = m_ctx.OD_App.FileName;
    if (slotFileFormatOf(path) == SlotFileFormat::Csv) {
        importCsv(path);
    } else if (mayDiscardChanges()) {
        openMemoryFile(path);
    }
}

void SlotsPage::openMemoryFile(const QString& path)
{
    if (const std::optional<QString> error = loadMemoryFile(path, m_store)) {
        m_ctx.dialogs.information(*error);
        return;
    }
    showSource(QFileInfo(path).fileName());
    // A file replaces the slots as a whole; the steps that led to the old ones do not apply to it.
    m_undo->clear();
}

// An import changes the slots the file names, as one step that can be undone; it discards nothing.
void SlotsPage::importCsv(const QString& path)
{
    SlotTable table;
    if (const std::optional<QString> error = readSlotTable(path, table)) {
        m_ctx.dialogs.information(*error);
        return;
    }
    const CsvSlots applied = applySlotTable(table, m_store.heldRecords());
    if (applied.error) {
        m_ctx.dialogs.information(tableRefused(path, *applied.error));
        return;
    }
    showSource(QFileInfo(path).fileName());
    change(m_store.recordsChange(applied.entries, SlotOrigin::Import),
           QStringLiteral("Import of %1").arg(QFileInfo(path).fileName()));
}

void SlotsPage::fileSave()
{
    if (m_transfer.running()) {
        return;
    }
    // The menu takes no focus from the grid: a name still being typed goes into the file too.
    finishEditing();
    m_ctx.SD_Datei.DefaultExt = QStringLiteral("*.Mem");
    m_ctx.SD_Datei.Filter = QStringLiteral("Speicherplatz-Datei *.Mem|*.Mem|CSV *.csv|*.csv");
    if (!m_ctx.dialogs.saveFile(m_ctx.SD_Datei)) {
        return;
    }
    const QString path = m_ctx.SD_Datei.FileName;
    if (const std::optional<QString> error = saveSlotFile(path, m_store)) {
        m_ctx.dialogs.information(*error);
        return;
    }
    showSource(QFileInfo(path).fileName());
    m_store.markSaved();
}

}  // namespace dz
