/*
 * Builds the update page's widgets at fixed positions and wires its buttons to its slots.
 * Synchronize asks the link which mode the receiver runs and opens the "Update Firmware" group
 * only for the two known modes. The target radio buttons set the shared file-dialog settings that
 * File > Open then uses. Start packs the page's state into an UpdateChoice, lets prepareUpdate
 * check and load the file, and either shows the refusal or hands the loaded file to the transfer.
 * The transfer calls back through UpdateView to lock the controls, store progress for the pacer to
 * paint, and show the outcome.
 */
#include "update/UpdatePage.h"

#include <QFile>
#include <QFileInfo>

#include "link/RecordWalk.h"
#include "ui/AppStyle.h"
#include "update/UpdateStart.h"
#include "update/UpdateWording.h"

namespace dz {

namespace {

const QColor kGroupGrey(128, 128, 128);
const QColor kGroupBlack(0, 0, 0);

// Returns the same pointer, so a widget can be created, named and stored in one assignment.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

UpdatePage::UpdatePage(PageContext context, UpdateConfig config, QWidget* parent)
    : Page(context, QStringLiteral("TS_Download"), parent),
      m_transfer(context.link, *this, config, this),
      m_pacer(new Pacer(
          [this] {
              // The label is empty until the counter has counted either clearing or bytes, and
              // then L_Send keeps the text it already has.
              if (const QString label = updateCounterLabel(m_progress); !label.isEmpty()) {
                  L_Send->setText(label);
              }
              L_Bytes->setText(updateCounterText(m_progress));
              PB_Sent->setValue(updatePercent(m_progress));
          },
          this))
{
    Label2 = named(new QLabel(QStringLiteral("File"), this), "Label2");
    Label2->move(32, 35);
    Label2->adjustSize();
    LB_Applikation = named(new QListWidget(this), "LB_Applikation");
    LB_Applikation->setGeometry(72, 32, 137, 18);
    LB_Applikation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Applikation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    B_Sync = named(new QPushButton(QStringLiteral("Synchronize"), this), "B_Sync");
    B_Sync->setGeometry(496, 216, 97, 25);
    connect(B_Sync, &QPushButton::clicked, this, &UpdatePage::B_SyncClick);

    // Disabled, so that its check boxes are indicators only.
    GroupBox3 = named(new QGroupBox(this), "GroupBox3");
    GroupBox3->setGeometry(448, 96, 193, 97);
    GroupBox3->setEnabled(false);
    showAsIndicators(GroupBox3);
    CB_Boot = named(new QCheckBox(QStringLiteral("Factory Image active"), GroupBox3), "CB_Boot");
    CB_Boot->setGeometry(16, 19, 153, 17);
    CB_Konfiguration = named(new QCheckBox(QStringLiteral("Dizuro Software active"), GroupBox3), "CB_Konfiguration");
    CB_Konfiguration->setGeometry(16, 56, 161, 17);

    GB_Download = named(new QGroupBox(QStringLiteral("Update Firmware"), this), "GB_Download");
    GB_Download->setGeometry(32, 88, 345, 169);
    L_Send = named(new QLabel(QStringLiteral("Bytes sent:"), GB_Download), "L_Send");
    L_Send->setGeometry(157, 36, 84, 17);
    L_Bytes = named(new QLabel(QStringLiteral("0"), GB_Download), "L_Bytes");
    L_Bytes->setGeometry(241, 36, 90, 17);
    B_Start = named(new QPushButton(QStringLiteral("Start"), GB_Download), "B_Start");
    B_Start->setGeometry(190, 80, 75, 25);
    RB_Pocket = named(new QRadioButton(QStringLiteral("Dizuro Software"), GB_Download), "RB_Pocket");
    RB_Pocket->setGeometry(16, 40, 113, 17);
    RB_LAN = named(new QRadioButton(QStringLiteral("LAN Driver"), GB_Download), "RB_LAN");
    RB_LAN->setGeometry(16, 88, 113, 17);
    PB_Sent = named(new QProgressBar(GB_Download), "PB_Sent");
    PB_Sent->setGeometry(56, 128, 233, 17);
    PB_Sent->setRange(0, 100);
    PB_Sent->setValue(0);
    PB_Sent->setTextVisible(false);
    // The group starts closed; only a Synchronize that recognises the mode opens it.
    setDownloadEnabled(false);

    connect(RB_Pocket, &QRadioButton::clicked, this, &UpdatePage::RB_PocketClick);
    connect(RB_LAN, &QRadioButton::clicked, this, &UpdatePage::RB_LANClick);
    connect(B_Start, &QPushButton::clicked, this, &UpdatePage::B_StartClick);
}

void UpdatePage::setDownloadEnabled(bool enabled)
{
    GB_Download->setEnabled(enabled);
    QPalette p = GB_Download->palette();
    const QColor c = enabled ? kGroupBlack : kGroupGrey;
    // Enabled gives black text in the active and inactive groups and grey in the disabled group;
    // disabled gives grey in all three.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // A control disabled inside an open group (Start while another operation runs) must
        // look disabled: the disabled colours stay grey.
        const QColor shown = group == QPalette::Disabled ? kGroupGrey : c;
        p.setColor(group, QPalette::WindowText, shown);
        p.setColor(group, QPalette::ButtonText, shown);
        p.setColor(group, QPalette::Text, shown);
    }
    GB_Download->setPalette(p);
}

void UpdatePage::B_SyncClick()
{
    if (!m_ctx.link.idle()) {
        return;  // a click that came in while another operation holds the link
    }
    // Both indicators are cleared and the group closed before anything else, so a down link or an
    // unknown answer leaves the group closed.
    CB_Boot->setChecked(false);
    CB_Konfiguration->setChecked(false);
    setDownloadEnabled(false);
    if (!m_ctx.link.linkUp()) {
        return;
    }
    // Synchronize stays disabled while the query runs.
    B_Sync->setEnabled(false);
    const int code = m_ctx.link.QueryDeviceMode();
    // Any code other than these two leaves both boxes unchecked, so deviceModeKnown() then returns
    // false.
    if (code == record::kFactory) {
        CB_Boot->setChecked(true);
        setDownloadEnabled(true);
    } else if (code == record::kPocket) {
        CB_Konfiguration->setChecked(true);
        setDownloadEnabled(true);
    }
    B_Sync->setEnabled(true);
}

void UpdatePage::RB_PocketClick()
{
    // These go into the context's shared dialog settings read by fileOpen; the file already chosen
    // is kept.
    m_ctx.OD_App.DefaultExt = QStringLiteral("*.Kpf");
    m_ctx.OD_App.Filter = QStringLiteral("Dizuro Software *.Kpf|*.Kpf");
}

void UpdatePage::RB_LANClick()
{
    m_ctx.OD_App.DefaultExt = QStringLiteral("*.Bin");
    m_ctx.OD_App.Filter = QStringLiteral("LAN Driver *.Bin|*.Bin");
}

void UpdatePage::fileOpen()
{
    // A cancelled dialog leaves the list and FirmwarePath as they were.
    if (!m_ctx.dialogs.openFile(m_ctx.OD_App)) {
        return;
    }
    LB_Applikation->clear();
    // The list shows the name only; the full path is kept in FirmwarePath.
    LB_Applikation->addItem(QFileInfo(m_ctx.OD_App.FileName).fileName());
    FirmwarePath = m_ctx.OD_App.FileName;
}

void UpdatePage::B_StartClick()
{
    if (m_transfer.running() || !m_ctx.link.idle()) {
        return;
    }
    UpdateChoice choice;
    choice.fileChosen = LB_Applikation->count() > 0;
    // Built from UTF-16, so that a name outside the system's code page still opens.
    choice.firmwarePath = std::filesystem::path(FirmwarePath.toStdU16String());
    choice.linkUp = m_ctx.link.linkUp();
    choice.pocketChecked = RB_Pocket->isChecked();
    choice.lanChecked = RB_LAN->isChecked();
    auto prepared = prepareUpdate(choice);
    if (const auto* refusal = std::get_if<UpdateRefusal>(&prepared)) {
        m_ctx.dialogs.information(StatusText(*refusal));
        return;
    }
    // run returns only after showOutcome has reported, so its result is not needed here.
    m_transfer.run(std::move(std::get<PreparedUpdate>(prepared)));
}

void UpdatePage::setLinkFree(bool free)
{
    B_Sync->setEnabled(free);
    // Start stays off while a transfer runs, even once the link is free.
    B_Start->setEnabled(free && !m_transfer.running());
}

void UpdatePage::showProgress(const UpdateProgress& progress)
{
    m_progress = progress;
    m_pacer->request();
}

void UpdatePage::setTransferRunning(bool running)
{
    // The target buttons too: a transfer keeps the target it started with.
    for (QWidget* w : std::initializer_list<QWidget*>{B_Start, B_Sync, RB_Pocket, RB_LAN}) {
        w->setEnabled(!running);
    }
    emit pageSwitchingAllowed(!running);
}

void UpdatePage::showOutcome(const UpdateOutcome& outcome)
{
    // Paints any progress the pacer still holds before the modal message appears.
    m_pacer->flush();
    m_ctx.dialogs.information(StatusText(outcome));
}

}  // namespace dz
