/*
 * Builds the level counter, the audio output list and the receive loop's page in fixed pixel
 * positions. The level field moves between 1 and 16 only through the minus and plus buttons. The
 * audio button refills the list from the AudioOutputs the page was given. A page change hands the
 * receive loop a test of whether this page is the one shown.
 */
#include "spectrum/AudioPage.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace dz {

// The short constructor takes the system's devices; the long one lets any AudioOutputs be
// supplied.
AudioPage::AudioPage(PageContext context, QWidget* parent) : AudioPage(context, systemAudioOutputs(), parent) {}

// The receive loop works on the link from the page context.
AudioPage::AudioPage(PageContext context, std::unique_ptr<AudioOutputs> audio, QWidget* parent)
    : Page(context, QStringLiteral("TS_KAV72"), parent), m_audio(std::move(audio)), m_loop(context.link)
{
    // Sets the Qt object name and returns the widget with its own type, so creating, naming and
    // assigning fit on one line.
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    I_Display = named(new QLabel(this), "I_Display");
    I_Display->setGeometry(8, 8, 793, 433);
    I_Display->setScaledContents(true);
    I_Display->setFrameShape(QFrame::Box);

    SB_Display = named(new QScrollBar(Qt::Horizontal, this), "SB_Display");
    SB_Display->setGeometry(8, 448, 793, 17);
    SB_Display->setRange(0, 64575);
    SB_Display->setSingleStep(10);
    SB_Display->setPageStep(100);

    L_Sample = named(new QLabel(QStringLiteral("Sample: 0"), this), "L_Sample");
    L_Sample->setGeometry(816, 8, 150, 17);
    L_Rate = named(new QLabel(QStringLiteral("Samplerate: 0"), this), "L_Rate");
    L_Rate->setGeometry(816, 32, 150, 17);
    CB_Mess = named(new QCheckBox(QStringLiteral("Spektrum mit Messgenauigkeit"), this), "CB_Mess");
    CB_Mess->setGeometry(8, 474, 220, 17);

    B_Minus = named(new QPushButton(QStringLiteral("-"), this), "B_Minus");
    B_Minus->setGeometry(816, 92, 25, 25);
    // The field is read-only, so only the buttons change the level; two characters hold 1 to 16.
    E_Ebene = named(new QLineEdit(QStringLiteral("16"), this), "E_Ebene");
    E_Ebene->setGeometry(846, 94, 33, 21);
    E_Ebene->setReadOnly(true);
    E_Ebene->setMaxLength(2);
    E_Ebene->setAlignment(Qt::AlignCenter);
    B_PLus = named(new QPushButton(QStringLiteral("+"), this), "B_PLus");
    B_PLus->setGeometry(884, 92, 25, 25);

    B_Capture = named(new QPushButton(QStringLiteral("Capture"), this), "B_Capture");
    B_Capture->setGeometry(816, 132, 75, 25);
    B_End = named(new QPushButton(QStringLiteral("Ende"), this), "B_End");
    B_End->setGeometry(896, 132, 75, 25);
    B_End->setEnabled(false);

    B_Audio = named(new QPushButton(QStringLiteral("Audio"), this), "B_Audio");
    B_Audio->setGeometry(816, 180, 75, 25);
    CB_Audio = named(new QComboBox(this), "CB_Audio");
    CB_Audio->setGeometry(816, 212, 160, 21);
    CB_Audio->addItem(QStringLiteral("keine Audio-Device"));
    CB_Audio->setCurrentIndex(0);
    CB_AOK = named(new QCheckBox(QStringLiteral("Verwendung möglich"), this), "CB_AOK");
    CB_AOK->setGeometry(816, 240, 160, 17);

    connect(B_Minus, &QPushButton::clicked, this, &AudioPage::B_MinusClick);
    connect(B_PLus, &QPushButton::clicked, this, &AudioPage::B_PLusClick);
    connect(B_Audio, &QPushButton::clicked, this, &AudioPage::B_AudioClick);
}

void AudioPage::B_MinusClick()
{
    // The text comparison stops the level at 1: "2" becomes "1", and "1" stays.
    if (E_Ebene->text() != QLatin1String("1")) {
        E_Ebene->setText(QString::number(E_Ebene->text().toInt() - 1));
    }
}

void AudioPage::B_PLusClick()
{
    // Likewise the level stops at 16: "15" becomes "16", and "16" stays.
    if (E_Ebene->text() != QLatin1String("16")) {
        E_Ebene->setText(QString::number(E_Ebene->text().toInt() + 1));
    }
}

void AudioPage::B_AudioClick()
{
    // Clearing first keeps repeated clicks from piling up entries; the first entry stands for no
    // device.
    CB_Audio->clear();
    CB_Audio->addItem(QStringLiteral("kein Audio-Device"));
    for (const std::string& name : m_audio->productNames()) {
        CB_Audio->addItem(QString::fromStdString(name));
    }
    // Selects the last entry: the last device listed, or the no-device entry when none was found.
    CB_Audio->setCurrentIndex(CB_Audio->count() - 1);
}

bool AudioPage::isCurrentPage() const
{
    // The page sits in the page control's stack; it is current when that stack shows it.
    const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
    // A page whose parent is not a stacked widget never counts as current.
    return stack != nullptr && stack->currentWidget() == this;
}

void AudioPage::PC_mainChange()
{
    // The loop gets a callable rather than an answer; isCurrentPage is evaluated each time the
    // loop calls it, not once here.
    m_loop.run([this] { return isCurrentPage(); });
}

}  // namespace dz
