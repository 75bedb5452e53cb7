/*
 * Shows the effect panel's state as buttons and a knob, and supplies the runner that makes its
 * photos off the interface thread. Clicks and knob moves go to the panel; its rendered() notice
 * comes back into sync(), which sets the widgets from the panel alone. Worker results return
 * through a queued call, so widgets are touched only on the interface thread.
 */
#include "app/editor/EffectPanelView.h"

#include "app/widgets/KnobSlider.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditorEngine.h"
#include "editor/EffectPanel.h"
#include "shell/EventPump.h"
#include "shell/PhotoList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace pellucor;

EffectPanelView::EffectPanelView(EffectPanel& panel, EditorEngine& editor, const PhotoList& list,
                                 QWidget* parent)
    : QScrollArea(parent), m_panel(panel), m_editor(editor), m_list(list) {
    setObjectName(QStringLiteral("effectPanel"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea, #effectButtons { background: transparent; }"));
    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("effectButtons"));
    const QPoint last = EffectPanel::buttonPosition(EffectPanel::kEffects - 1);
    // The width is 2 + 76 * 3 = 230; the 40 extra pixels leave room below the last row.
    m_box->setFixedSize(2 + 76 * 3, last.y() + EffectPanel::kButtonSize + 40);
    for (int id = 0; id < EffectPanel::kEffects; ++id) {
        auto* b = new TQorButton_trun(m_box);
        b->setObjectName(QStringLiteral("EffectButton_%1").arg(id));
        // A plain grey picture, four button sizes wide, stands in until showing() has the
        // previews.
        QImage blank(4 * EffectPanel::kButtonSize, EffectPanel::kButtonSize, QImage::Format_RGB32);
        blank.fill(QColor(90, 95, 108));
        b->setPicture(blank);
        b->move(EffectPanel::buttonPosition(id));
        connect(b, &TQorButton::clicked, this, [this, id] { clicked(id); });
        m_buttons[std::size_t(id)] = b;
    }
    m_knob = new KnobSlider(EffectPanel::kKnobLeftMin, EffectPanel::kKnobLeftMax, 14, m_box);
    m_knob->setObjectName(QStringLiteral("Panel_value"));
    m_knob->resize(m_knob->sizeHint());
    m_knob->hide();
    connect(m_knob, &KnobSlider::moved, this, [this](int left) { m_panel.dragKnobTo(left); });
    // The final position is handed over before the release, so the panel finishes with the knob
    // where it was let go.
    connect(m_knob, &KnobSlider::released, this, [this](int left) {
        m_panel.dragKnobTo(left);
        m_panel.releaseKnob();
    });
    setWidget(m_box);
    m_panel.setRunner([this](EffectPanel::MakePhoto make, std::function<void(QImage)> done) {
        makeOnWorker(std::move(make), std::move(done));
    });
    // Registered last, because rendered() runs sync(), which needs the buttons and the knob to
    // exist.
    m_panelRegistration = m_panel.addObserver(*this);
}

void EffectPanelView::makeOnWorker(EffectPanel::MakePhoto make, std::function<void(QImage)> done) {
    // The worker only stores the effect's progress; the interface thread shows it on a timer.
    // Effects that report none still move the bar, slower and slower, so the window visibly works.
    auto percent = std::make_shared<std::atomic<int>>(0);
    auto* poll = new QTimer(this);
    poll->setInterval(25);
    QElapsedTimer since;
    since.start();
    // The clock is copied into the slot, so it has to be started before this connect.
    connect(poll, &QTimer::timeout, this, [this, percent, since] {
        const int reported = percent->load(std::memory_order_relaxed);
        // Approaches 90 without passing it: 56 after 1.5 seconds, 77 after 3. The larger value is
        // shown, so a reported 30 at 1.5 seconds still shows 56.
        const int creeping = int(90 * (1 - std::exp(-double(since.elapsed()) / 1500)));
        m_editor.setProgress(std::max(reported, creeping), true);
    });
    poll->start();
    QPointer<EffectPanelView> self(this);
    QThreadPool::globalInstance()->start([self, poll, percent, make, done] {
        // Relaxed order is enough: the number stands alone and no other data is read on the
        // strength of it.
        QImage made = make([percent](int p) { percent->store(p, std::memory_order_relaxed); });
        // Back on the interface thread; the panel may have gone with its window meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, poll, made, done] {
                // When the view is gone, its child timer went with it, so there is nothing to
                // delete and the result is dropped.
                if (!self) return;
                // The timer goes before done() runs, so no later tick can bring the progress
                // display back.
                delete poll;
                done(made);
            },
            Qt::QueuedConnection);
    });
}

// Compares pointers only; w is not dereferenced, and null gives false.
bool EffectPanelView::isEffectButton(const QWidget* w) const {
    return std::find(m_buttons.begin(), m_buttons.end(), w) != m_buttons.end();
}

void EffectPanelView::showing() {
    const QString sample = m_editor.loadedPath();
    // Photos are told apart by path, so a change to the same file's design does not by itself
    // cause a rebuild here.
    if (m_panel.thumbnailsBuilt() && sample == m_builtFor) return;
    m_editor.setProgress(0, true);
    // The photo as the effect works on it (rotated and cropped).
    const auto strips = m_panel.buildPreviews(m_editor.unresizedPhoto(), [this](int id) {
        // Effect 15 shows 50 percent and effect 30, the last, 100.
        m_editor.setProgress(id * 100 / 30, true);
        EventPump::pumpWithoutInput(); // the progress panel paints
    });
    m_editor.setProgress(0, false);
    for (int id = 0; id < EffectPanel::kEffects; ++id)
        m_buttons[std::size_t(id)]->setPicture(strips[std::size_t(id)]);
    // The path was read before events ran, so if another photo was loaded meanwhile, the next
    // showing() builds again.
    m_builtFor = sample;
    sync();
}

void EffectPanelView::clicked(int id) {
    m_panel.click(id); // refused while a click is processed: sync releases the button again
    sync();
}

void EffectPanelView::sync() {
    // A value that matches no id leaves all the buttons released.
    const int pressed = m_panel.pressedEffect();
    for (int id = 0; id < EffectPanel::kEffects; ++id)
        m_buttons[std::size_t(id)]->setDown(id == pressed);
    // The knob belongs to one effect and shows only while that effect is the pressed one.
    const bool knob = m_panel.knobVisible() && m_panel.knobEffect() == pressed;
    if (knob) {
        m_knob->move(0, m_panel.knobTop());
        m_knob->setLeft(m_panel.knobLeft());
        // Knob and buttons share a parent, so it must be raised to lie above them.
        m_knob->raise();
    }
    m_knob->setVisible(knob);
}
