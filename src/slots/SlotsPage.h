#pragma once
// The page "Speicherplätze": the receiver's 63 memory slots in a grid, their
// names and numbers edited in place, read from and written to the receiver,
// and kept in memory files and CSV files. The slots live in one store; the grid
// is a view over it. Every change to the slots can be undone; slots neither
// written nor saved are marked, and nothing discards them without asking.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>

#include "slots/SlotStore.h"
#include "slots/SlotTableModel.h"
#include "slots/SlotTransfer.h"
#include "slots/SlotView.h"
#include "ui/Pacer.h"
#include "ui/Page.h"

namespace dz {

class SlotsPage final : public Page, public SlotView {
    Q_OBJECT
public:
    explicit SlotsPage(PageContext context, QWidget* parent = nullptr);
    ~SlotsPage() override;

    void B_LadenClick();
    void B_SpeichernClick();
    void B_LoeschenClick();

    // The grid's cell selection, in grid coordinates: row 0 and column 0 are the fixed ones.
    void SG_SpeicherSelectCell(int column, int row);
    // The grid has lost the focus.
    void SG_SpeicherExit();
    // Hands a text still being typed into the cell selected last to the store.
    void StoreEditedCell();

    void fileOpen() override;
    void fileSave() override;
    void setLinkFree(bool free) override;

    // A write or a clear is changing the receiver's slots.
    bool changingReceiver() const { return m_transfer.running() && m_transfer.task() != SlotTask::Read; }
    // The question the window asks when it is closed while the receiver's slots change.
    QString closeQuestion() const;
    // Ends a running transfer after the slot in flight; what was written is then shown.
    void stopTransfer() { m_transfer.stop(); }

    // Held slots neither written to the receiver nor saved in a file.
    bool isModified() const { return m_store.modified(); }
    // Before something replaces the slots: true when there is nothing to lose or the
    // user lets the changes go. Asks with No as the answer Enter gives.
    bool mayDiscardChanges();

    // Ctrl+C on the grid: the records of the selected rows, whole, as raw records for
    // this program and as CSV text for a spreadsheet.
    void copySlots();
    // Ctrl+V on the grid: copied records into the current row and those below it.
    void pasteSlots();
    QUndoStack* undoStack() const { return m_undo; }

    const SlotStore& store() const { return m_store; }
    SlotTableModel* model() const { return m_model; }
    // The text of a grid cell, in grid coordinates (column 1-11, row 1-63).
    QString cellText(int column, int row) const;
    QModelIndex cellIndex(int column, int row) const;

    // SlotView
    void setTransferRunning(bool running) override;
    void showProgress(const SlotProgress& progress) override;
    void showBadBlock() override;

    QLabel* Label1;
    QTableView* SG_Speicher;
    QPushButton* B_Laden;
    QPushButton* B_Speichern;
    QPushButton* B_Loeschen;
    QLabel* Label2;
    QListWidget* LB_Speicher;
    QLabel* Label3;
    QLabel* L_SBytes;
    QLabel* L_Unsaved;

    // The cell selected last, in grid coordinates; 0 and 0 until the first selection.
    int EditCol = 0;
    int EditRow = 0;

signals:
    // Changes neither written nor saved appeared or are gone.
    void modifiedChanged(bool modified);
    // A transfer has ended and its outcome has been shown.
    void transferFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildGrid();
    void buildActions();
    // A text typed into a cell, as the store takes it.
    void storeTyped(int slot, int column, const QString& text);
    // A change to the store, as one step on the undo stack; nothing when it changes nothing.
    void change(SlotChange change, const QString& text);
    void slotsChanged(int first, int last);
    void openMemoryFile(const QString& path);
    void importCsv(const QString& path);
    void setEditing(bool on);
    // A text still in the cell editor goes to the store.
    void finishEditing();
    // The editor open on `at`, if any, hands its text to the grid and closes.
    void commitEditor(const QModelIndex& at);
    // Buttons, undo and paste as the link and the slots allow.
    void updateControls();
    void showSource(const QString& text, const QString& second = {});
    void showLatestProgress();
    // The end of a transfer: where the slots came from, and a box where there is something to tell.
    void showOutcome(const SlotOutcome& outcome, bool boxed);
    NumberFormat numberFormat() const;

    SlotStore m_store;
    SlotTableModel* m_model;
    SlotTransfer m_transfer;
    QUndoStack* m_undo;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_pasteAction = nullptr;
    bool m_linkFree = true;
    bool m_modifiedShown = false;
    QPalette m_gridPalette;
    // What the pacer shows next: the phase and the latest byte count.
    SlotPhase m_phase = SlotPhase::Reading;
    QString m_byteCount;
    std::optional<SlotPhase> m_phaseShown;
    Pacer* m_pacer;
};

}  // namespace dz
