#pragma once
// The slot grid's view of the slot store: one row per slot, columns 1 to 11 of the
// grid as columns 0 to 10 here. It keeps no copy of the slots; every text comes
// from the store as it is when the grid asks. Only the name and the number of a
// held slot take typing, and nothing does while a transfer runs.

#include <QAbstractTableModel>

#include <functional>

#include "slots/SlotStore.h"
#include "slots/SlotTexts.h"

namespace dz {

class SlotTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kNumberColumn = 10;
    static constexpr int kColumns = 11;

    explicit SlotTableModel(const SlotStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing in a name or number cell; handed to `edited`, which changes the store or not.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Told of every text typed into a cell: the slot, the model column and the text.
    std::function<void(int slot, int column, const QString& text)> edited;

    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }
    void setNumberFormat(const NumberFormat& format);
    // The store changed these slots.
    void slotsChanged(int first, int last);

private:
    const SlotStore& m_store;
    NumberFormat m_format;
    bool m_readOnly = false;
};

}  // namespace dz
