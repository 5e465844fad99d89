/*
 * Serves the slot store to a Qt view as a table with one row per slot and 11 columns, and keeps no
 * slot data of its own. Every data call reads the store's current state and turns the record into
 * cell texts through slotRowTexts with the model's number format, so a store change shows only
 * once slotsChanged has told the view. Typing never reaches the store directly: setData checks the
 * cell's flags and passes slot, column and text to the edited callback. Row r is slot r + 1
 * everywhere.
 */
#include "slots/SlotTableModel.h"

#include <QBrush>

namespace dz {

namespace {

// Heading text and tooltip of one column, indexed by model column through kHeadings.
struct Heading {
    const char* text;
    const char* tip;
};

// In the page's language, as short as the columns are narrow.
constexpr Heading kHeadings[SlotTableModel::kColumns] = {
    {"Name", "Name (17 Zeichen)"},  {"Frequenz", "Frequenz"},     {"Mode", "Modulation"},       {"U-Wert", "U-Wert"},
    {"S-Wert", "S-Wert"},           {"kHz", " 1 kHz / 75 kHz"},   {"Ohm", " 0 Ohm / 50 Ohm"},   {"dB", "20 dB / 0 dB"},
    {"Unten", "Untere Bandgrenze"}, {"Oben", "Obere Bandgrenze"}, {"Nr.", "Nummer (0 bis 15)"},
};

// The sentence for a slot's origin in the row header's tooltip; the empty return after the switch
// only covers a value outside the enum.
QString originText(SlotOrigin origin)
{
    switch (origin) {
        case SlotOrigin::None:
            return QStringLiteral("Not read or loaded: a write leaves this slot in KAV72 as it is.");
        case SlotOrigin::Read:
            return QStringLiteral("Read from KAV72.");
        case SlotOrigin::File:
            return QStringLiteral("From a memory file.");
        case SlotOrigin::Edit:
            return QStringLiteral("Edited here.");
        case SlotOrigin::Paste:
            return QStringLiteral("Pasted.");
        case SlotOrigin::Import:
            return QStringLiteral("Imported from a CSV file.");
    }
    return {};
}

}  // namespace

SlotTableModel::SlotTableModel(const SlotStore& store, QObject* parent) : QAbstractTableModel(parent), m_store(store) {}

int SlotTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : slot::kCount;
}

int SlotTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SlotTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    // Row 0 is slot 1, so row 62 is slot 63.
    const int slot = index.row() + 1;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // A slot not held shows blank cells rather than the zeros its record reads as.
            if (!m_store.held(slot)) {
                return QString();
            }
            const SlotRowTexts texts = slotRowTexts(m_store.record(slot), m_format);
            // The model column indexes SlotRowTexts directly; both have 11 entries. An empty
            // optional, such as a selector outside its table, gives an empty cell.
            const std::optional<std::string>& text = texts[static_cast<std::size_t>(index.column())];
            return text ? QString::fromStdString(*text) : QString();
        }
        case Qt::ForegroundRole:
            // Not what the last read brought: what was here before it.
            if (m_store.missedByLastRead(slot)) {
                return QBrush(Qt::gray);
            }
            return {};
        case Qt::ToolTipRole:
            // A slot the last read missed but that is held still shows its earlier record; a
            // missed slot not held has nothing to show.
            if (m_store.missedByLastRead(slot) && m_store.held(slot)) {
                return QStringLiteral("This slot did not come from KAV72: it shows what was here before the read.");
            }
            if (m_store.missedByLastRead(slot)) {
                return QStringLiteral("This slot did not come from KAV72.");
            }
            return {};
        default:
            return {};
    }
}

QVariant SlotTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        const int slot = section + 1;
        if (role == Qt::DisplayRole) {
            return slot;
        }
        // The range check keeps the store's state() from being asked for a slot it does not have;
        // its at() would throw std::out_of_range.
        if (role == Qt::ToolTipRole && slot >= 1 && slot <= slot::kCount) {
            return QStringLiteral("Slot %1: %2").arg(slot).arg(originText(m_store.origin(slot)));
        }
        return {};
    }
    // Guards the kHeadings index against a section beyond the 11 columns.
    if (section < 0 || section >= kColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf8(kHeadings[section].text);
    }
    if (role == Qt::ToolTipRole) {
        return QString::fromUtf8(kHeadings[section].tip);
    }
    return {};
}

Qt::ItemFlags SlotTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only name and number can be typed, and only in a held slot, matching the store, which builds
    // no name or number change for a slot not held.
    const bool typable = index.column() == kNameColumn || index.column() == kNumberColumn;
    if (typable && !m_readOnly && m_store.held(index.row() + 1)) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool SlotTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags again refuses text a view sends to a cell it should not edit. True only means
    // the text was handed to edited, not that the store took it.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !edited) {
        return false;
    }
    edited(index.row() + 1, index.column(), value.toString());
    return true;
}

void SlotTableModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void SlotTableModel::setNumberFormat(const NumberFormat& format)
{
    m_format = format;
    // The format affects every number text, so every row is repainted.
    slotsChanged(1, slot::kCount);
}

void SlotTableModel::slotsChanged(int first, int last)
{
    // Slot numbers become rows by subtracting one. The vertical header is refreshed too, because
    // its tooltip shows each slot's origin.
    emit dataChanged(index(first - 1, 0), index(last - 1, kColumns - 1));
    emit headerDataChanged(Qt::Vertical, first - 1, last - 1);
}

}  // namespace dz
