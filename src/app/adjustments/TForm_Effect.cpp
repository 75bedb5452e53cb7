/*
 * Runs the modal brush tool in its blur, mosaic and colour modes: the user paints an effect onto
 * one photo, then applies or saves the result. showFor loads the photo through openTool, which
 * gives it to the LocalBrush, asks for the effect picture and starts the event loop. Controls
 * write to one shared BrushSettings, and the refresh methods copy those values back to the
 * widgets. The effect is made on a single worker thread and handed back to the GUI thread as a
 * queued call, so Apply first has to wait for the worker and then deliver that call.
 */
#include "app/adjustments/TForm_Effect.h"

#include "app/adjustments/BrushView.h"
#include "app/widgets/KnobSlider.h"
#include "editor/AlphaChannel.h"
#include "editor/BrushedPhotoApply.h"
#include "editor/EditorEngine.h"
#include "platform/Error.h"
#include "platform/ImageCodec.h"
#include "shell/PhotoList.h"
#include "shell/Prompts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace pellucor;

namespace {

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could press one of them.
    b->setAutoDefault(false);
    return b;
}

const char* sampleFile(BrushMode mode) {
    switch (mode) {
    case BrushMode::Blur:
        return "bokeh.gif";
    case BrushMode::Mosaic:
        return "mosaic.gif";
    default:
        return "color.gif";
    }
}

const char* title(BrushMode mode) {
    switch (mode) {
    case BrushMode::Blur:
        return "Blur";
    case BrushMode::Mosaic:
        return "Mosaic";
    default:
        return "Color";
    }
}

} // namespace

BrushSettings& TForm_Effect::settings() {
    // One object for the whole program run, made on first use: size, hardness, power, zoom and
    // tool carry over from one dialog to the next.
    static BrushSettings s;
    return s;
}

TForm_Effect::TForm_Effect(EditorEngine& engine, PhotoList& photos, QString dataFolder, QString programFolder,
                           ToolHost host, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_photos(photos), m_dataFolder(std::move(dataFolder)),
      m_programFolder(std::move(programFolder)), m_host(std::move(host)), m_brush(settings()) {
    setModal(true);
    // With one thread the effects are made one after another, so a quick run of power changes
    // cannot keep several blurs going at once.
    m_effectPool.setMaxThreadCount(1);
    build();
}

TForm_Effect::~TForm_Effect() {
    ++m_generation; // an effect still being made is dropped
    // Raising the number does not stop a running job; this waits for it. Its result is posted to
    // qApp, and by the time that runs the QPointer is null, so it returns at once.
    m_effectPool.waitForDone();
}

// The look-ups go by object name, so a name used with them has to match one given in build; a miss
// returns null.
QPushButton* TForm_Effect::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}
KnobSlider* TForm_Effect::knob(const QString& name) const {
    return findChild<KnobSlider*>(name);
}
QLabel* TForm_Effect::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

void TForm_Effect::build() {
    BrushSettings& s = settings();
    m_view = new BrushView(m_brush, s, this);
    m_view->setMinimumSize(820, 600);

    auto* top = new QHBoxLayout;
    auto* zoomOut = makeButton(QStringLiteral("−"), QStringLiteral("zoomOut"), this);
    auto* zoomLabel = new QLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoom"));
    zoomLabel->setMinimumWidth(60);
    zoomLabel->setAlignment(Qt::AlignCenter);
    auto* zoomIn = makeButton(QStringLiteral("+"), QStringLiteral("zoomIn"), this);
    auto* fitButton = makeButton(QStringLiteral("Fit"), QStringLiteral("fit"), this);
    auto* hundred = makeButton(QStringLiteral("100 %"), QStringLiteral("hundred"), this);
    auto* undo = makeButton(QStringLiteral("Undo"), QStringLiteral("undo"), this);
    auto* reset = makeButton(QStringLiteral("Reset"), QStringLiteral("reset"), this);
    for (QWidget* w :
         {static_cast<QWidget*>(zoomOut), static_cast<QWidget*>(zoomLabel), static_cast<QWidget*>(zoomIn),
          static_cast<QWidget*>(fitButton), static_cast<QWidget*>(hundred)})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(undo);
    top->addWidget(reset);
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomTo(LocalBrush::zoomIn(settings().zoom)); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomTo(LocalBrush::zoomOut(settings().zoom)); });
    connect(hundred, &QPushButton::clicked, this, [this] { zoomTo(100); });
    connect(fitButton, &QPushButton::clicked, this, &TForm_Effect::fit);
    connect(undo, &QPushButton::clicked, this, &TForm_Effect::UndoClick);
    connect(reset, &QPushButton::clicked, this, &TForm_Effect::ResetClick);
    auto* ctrlZ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(ctrlZ, &QShortcut::activated, this, &TForm_Effect::UndoClick);
    // The wheel zooms the other way round.
    connect(m_view, &BrushView::wheelNotch, this, [this](int notch) {
        zoomTo(notch > 0 ? LocalBrush::zoomOut(settings().zoom) : LocalBrush::zoomIn(settings().zoom));
    });
    connect(m_view, &BrushView::resized, this, [this] {
        // While fitting, a new view size asks for a new zoom; a zoom chosen by hand is left alone
        // because zoomTo clears the flag.
        if (m_fitting) fit();
    });

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(m_view, 1);

    auto* side = new QWidget(this);
    side->setFixedWidth(240);
    auto* panel = new QVBoxLayout(side);
    auto* titleLabel = new QLabel(side);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont big = titleLabel->font();
    big.setPixelSize(20);
    big.setBold(true);
    titleLabel->setFont(big);
    panel->addWidget(titleLabel);
    auto* sample = new QLabel(side);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setFixedSize(220, 140);
    sample->setAlignment(Qt::AlignCenter);
    panel->addWidget(sample);
    auto* hint = new QLabel(QStringLiteral("Left-click to clear part of the blurry picture"), side);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    panel->addWidget(hint);

    auto* tools = new QHBoxLayout;
    auto* brushButton = makeButton(QStringLiteral("Brush"), QStringLiteral("brush"), side);
    auto* eraserButton = makeButton(QStringLiteral("Eraser"), QStringLiteral("eraser"), side);
    for (QPushButton* b : {brushButton, eraserButton}) {
        b->setCheckable(true);
        tools->addWidget(b);
    }
    panel->addLayout(tools);
    // Both buttons are checkable without a group. A click on the one already checked would switch
    // it off, and refreshSide then sets both from the eraser flag, so exactly one stays down.
    auto chooseTool = [this](bool eraser) {
        settings().eraser = eraser;
        m_brush.updateStamp();
        refreshSide();
    };
    connect(brushButton, &QPushButton::clicked, this, [chooseTool] { chooseTool(false); });
    connect(eraserButton, &QPushButton::clicked, this, [chooseTool] { chooseTool(true); });

    // Makes a label and its knob together. The label's name is the knob's name plus "Label", which
    // refreshSide and openTool rely on to find it.
    auto addKnob = [&](const QString& name) {
        auto* l = new QLabel(side);
        l->setObjectName(name + QStringLiteral("Label"));
        auto* k = new KnobSlider(BrushKnobs::kMinLeft, BrushKnobs::kMaxLeft, BrushKnobs::kWidth, side);
        k->setObjectName(name);
        panel->addWidget(l);
        panel->addWidget(k);
        return k;
    };
    connect(addKnob(QStringLiteral("size")), &KnobSlider::moved, this, [this](int left) {
        settings().size = BrushKnobs::sizeAt(left);
        // The stamp depends on the settings, so it is brought up to date after each change of
        // size, hardness or tool. The power knob goes without this, as it changes the effect
        // picture instead.
        m_brush.updateStamp();
        refreshSide();
    });
    connect(addKnob(QStringLiteral("soft")), &KnobSlider::moved, this, [this](int left) {
        settings().setHardness(BrushKnobs::hardnessAt(left));
        m_brush.updateStamp();
        refreshSide();
    });
    KnobSlider* power = addKnob(QStringLiteral("power"));
    connect(power, &KnobSlider::moved, this, [this](int left) {
        settings().power = BrushKnobs::powerAt(left);
        refreshSide();
    });
    // The label follows the knob while it moves, but the effect is made only on release, so a drag
    // from 10 to 60 costs one build and not one per step.
    connect(power, &KnobSlider::released, this, [this] { buildEffect(); });
    panel->addStretch(1);

    const std::pair<QString, QString> large[] = {{QStringLiteral("Apply"), QStringLiteral("apply")},
                                                 {QStringLiteral("Save this photo"), QStringLiteral("save")},
                                                 {QStringLiteral("Close"), QStringLiteral("close")}};
    for (const auto& [text, name] : large) {
        auto* b = makeButton(text, name, side);
        b->setMinimumHeight(40);
        panel->addWidget(b);
    }
    // Found by name, so these have to come after the loop that makes the buttons.
    connect(button("apply"), &QPushButton::clicked, this, &TForm_Effect::ApplyClick);
    connect(button("save"), &QPushButton::clicked, this, &TForm_Effect::SaveClick);
    connect(button("close"), &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(side);
}

// Prepares the dialog for one photo of the list. Returns false for an index out of range or a file
// that cannot be decoded, in both cases before the brush is opened.
bool TForm_Effect::openTool(BrushMode mode, int index) {
    if (index < 0 || index >= m_photos.count()) return false;
    m_index = index;
    m_path = m_photos.at(index).path;
    QImage photo;
    // The editor holds this file decoded already: shared, not copied.
    if (m_path == m_engine.loadedPath() && !m_engine.loadedPhoto().isNull()) {
        photo = m_engine.loadedPhoto();
        // The engine keeps no alpha flag that is read here; a transparency mask that is not null
        // stands for it.
        m_photoHasAlpha = !m_engine.transparencyMask().isNull();
        m_photoParams = m_engine.loadedParams();
    } else {
        try {
            DecodedImage d = decode(m_path);
            photo = std::move(d.image);
            m_photoHasAlpha = d.hasAlpha;
            m_photoParams = std::move(d.params);
        } catch (const std::exception&) {
            if (m_engine.prompts())
                m_engine.prompts()->message(QStringLiteral("Error!"), Prompts::Icon::Error);
            return false;
        }
    }
    m_brush.open(mode, photo);
    // Marks that no effect exists for this photo. Without it, a new photo opened at the power of
    // the last one would make buildEffect return early and go without its own effect.
    m_effectPower = -1;
    m_appliedPath.clear();
    setWindowTitle(QString::fromLatin1(title(mode)));
    label(QStringLiteral("title"))->setText(QString::fromLatin1(title(mode)));
    // The file name is added straight to the folder, so the folder string has to end in a
    // separator. QLabel does not own its movie, which is why m_sample keeps it alive.
    m_sample = std::make_unique<QMovie>(m_programFolder + QString::fromLatin1(sampleFile(mode)));
    label(QStringLiteral("sample"))->setMovie(m_sample.get());
    m_sample->start();
    // The colour mode has no use for a power, so its knob and label are hidden.
    const bool powered = mode != BrushMode::Colour;
    knob(QStringLiteral("power"))->setVisible(powered);
    label(QStringLiteral("powerLabel"))->setVisible(powered);
    // Comes after the brush is opened, since buildEffect reads the mode and photo from it.
    buildEffect();
    refreshSide();
    refreshZoom();
    m_view->zoomChanged();
    return true;
}

// Gives Accepted only after a successful Apply; a photo that could not be opened and a plain Close
// both give Rejected.
int TForm_Effect::showFor(BrushMode mode, int index) {
    if (!openTool(mode, index)) return QDialog::Rejected;
    return exec();
}

void TForm_Effect::buildEffect() {
    const BrushMode mode = m_brush.mode();
    const int power = settings().power;
    // Nothing is made for a mosaic, or when the last effect asked for had this same power, even if
    // it is still on the worker.
    if (mode == BrushMode::Mosaic || power == m_effectPower) return;
    m_effectPower = power;
    // A large photo's blur takes longer than a frame: it is made on a worker while the view
    // shows the photo (or the previous effect) and painting goes on.
    const quint64 generation = ++m_generation;
    ++m_pendingEffect;
    const QImage photo = m_brush.photo();
    QPointer<TForm_Effect> self(this);
    // The job gets its own photo, mode and power, and does not touch the brush or the settings,
    // which the GUI thread may change meanwhile. QImage shares its pixels, so the copy is cheap.
    m_effectPool.start([self, photo, mode, power, generation] {
        QImage effect = LocalBrush::buildEffect(mode, photo, power);
        // Posted to qApp, not to the dialog, as the dialog may be gone by then; self is tested on
        // the GUI thread, where the dialog is also used.
        QMetaObject::invokeMethod(
            qApp,
            [self, effect = std::move(effect), generation]() mutable {
                if (!self) return;
                // Counted down before the test for age, so that dropped results are counted off
                // too.
                --self->m_pendingEffect;
                if (generation != self->m_generation) return;
                self->m_brush.setEffect(std::move(effect));
                self->m_view->update();
            },
            Qt::QueuedConnection);
    });
}

// Sets each side control from the settings, so the handlers need only store a value and call this.
// setChecked does not emit clicked, so the tool buttons do not call chooseTool again from here.
void TForm_Effect::refreshSide() {
    const BrushSettings& s = settings();
    knob(QStringLiteral("size"))->setLeft(BrushKnobs::sizeLeft(s.size));
    knob(QStringLiteral("soft"))->setLeft(BrushKnobs::hardnessLeft(s.hardness));
    knob(QStringLiteral("power"))->setLeft(BrushKnobs::powerLeft(s.power));
    label(QStringLiteral("sizeLabel"))->setText(BrushKnobs::sizeLabel(s.size));
    label(QStringLiteral("softLabel"))->setText(BrushKnobs::softLabel(s.hardness));
    label(QStringLiteral("powerLabel"))->setText(BrushKnobs::powerLabel(s.power));
    button(QStringLiteral("brush"))->setChecked(!s.eraser);
    button(QStringLiteral("eraser"))->setChecked(s.eraser);
    m_view->update(); // the cursor's circle follows the size
}

void TForm_Effect::refreshZoom() {
    label(QStringLiteral("zoom"))->setText(QString::number(settings().zoom) + QStringLiteral(" %"));
    // The two buttons take turns: Fit is offered at a free zoom, 100 % while fitting.
    button(QStringLiteral("fit"))->setVisible(!m_fitting);
    button(QStringLiteral("hundred"))->setVisible(m_fitting);
}

void TForm_Effect::zoomTo(int zoom) {
    // The view divides by its scale to map the pointer, so the zoom must not reach 0.
    settings().zoom = std::max(1, zoom);
    m_fitting = false;
    refreshZoom();
    m_view->zoomChanged();
}

void TForm_Effect::fit() {
    // Works from the view's present size. It is safe to call from the view's resized signal, since
    // zoomChanged only clamps the scroll and repaints.
    settings().zoom = LocalBrush::fitZoom(m_view->size(), m_brush.size());
    m_fitting = true;
    refreshZoom();
    m_view->zoomChanged();
}

void TForm_Effect::UndoClick() {
    m_brush.undo();
    // The whole view is repainted, as no changed rectangle is taken from undo.
    m_view->update();
}

void TForm_Effect::ResetClick() {
    m_brush.reset();
    buildEffect(); // the same power makes the same picture: only a new one is made
    m_view->update();
}

void TForm_Effect::ApplyClick() {
    const BusyCursor busy;
    m_effectPool.waitForDone(); // the effect the view shows is the one applied
    // Waiting ends the job but leaves its result in the event queue. This delivers it, so
    // setEffect runs before takeComposite; without it the photo could be written with the effect
    // of an earlier power.
    QCoreApplication::sendPostedEvents();
    try {
        // The composite is taken out of the brush, not copied, so the brush cannot simply go on
        // afterwards; the error path below rebuilds the effect for that reason.
        const BrushedPhoto brushed{m_brush.takeComposite(), m_photoHasAlpha, m_photoParams};
        m_appliedPath = applyBrushedPhoto(brushed, m_path, m_index, m_dataFolder + QStringLiteral("Temp"),
                                          m_photos, m_engine);
    } catch (const std::exception& e) {
        if (m_engine.prompts())
            m_engine.prompts()->message(QStringLiteral("Error!\n%1").arg(failureText(e)),
                                        Prompts::Icon::Error);
        m_effectPower = -1; // the composite took the effect's memory: it is made again
        buildEffect();
        // The dialog stays open after a failure; accept is reached only when the photo was
        // applied.
        return;
    }
    accept();
}

void TForm_Effect::SaveClick() {
    // Unlike Apply this leaves the brush its pictures, so painting can go on after saving.
    const QImage brushed = m_brush.composite();
    // The mask is made from the brushed picture only when the photo came with alpha; otherwise a
    // null image is passed.
    saveSinglePhoto(m_engine, brushed, m_photoHasAlpha ? alphaMask(brushed) : QImage(), this);
}
