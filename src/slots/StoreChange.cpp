/*
 * Redo applies the stored change and keeps what apply returns as the change that reverses it; undo
 * applies that reversal.
 */
#include "slots/StoreChange.h"

namespace dz {

StoreChange::StoreChange(SlotStore& store, SlotChange change, const QString& text)
    : QUndoCommand(text), m_store(store), m_redo(std::move(change))
{
}

void StoreChange::redo()
{
    m_undo = m_store.apply(m_redo);
}

void StoreChange::undo()
{
    m_store.apply(m_undo);
}

}  // namespace dz
