#pragma once
// One change to the slot store as the undo stack keeps it: the states of the slots
// it touches after it, and before it. A cell edit, a paste and an import are each
// one of these; undoing one gives back bytes and held marks together.

#include <QUndoCommand>

#include "slots/SlotStore.h"

namespace dz {

class StoreChange final : public QUndoCommand {
public:
    StoreChange(SlotStore& store, SlotChange change, const QString& text);

    void redo() override;
    void undo() override;

private:
    SlotStore& m_store;
    SlotChange m_redo;
    SlotChange m_undo;
};

}  // namespace dz
