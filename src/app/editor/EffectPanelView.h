#pragma once

#include "editor/EffectPanel.h"

#include <QScrollArea>
#include <QString>

#include <array>

class TQorButton_trun;
class KnobSlider;

namespace pellucor {
class EditorEngine;
class PhotoList;
} // namespace pellucor

// The effect panel's widgets over pellucor::EffectPanel: the 31 preview buttons in three columns
// of a scrolling box, and the strength knob placed under the button clicked last. The previews
// are made again when the panel shows after the sample photo changed. An effect is made on a
// worker thread: the editor stays painted and shows the effect's progress meanwhile.
class EffectPanelView : public QScrollArea, private pellucor::EffectPanelObserver {
    Q_OBJECT
public:
    EffectPanelView(pellucor::EffectPanel& panel, pellucor::EditorEngine& editor,
                    const pellucor::PhotoList& list, QWidget* parent = nullptr);

    // The panel came into view: the previews for the current sample photo, when not made yet.
    void showing();
    // The buttons' and the knob's state from the model (after an undo, a template, a reset).
    void sync();
    TQorButton_trun* button(int id) const { return m_buttons[std::size_t(id)]; }
    KnobSlider* knob() const { return m_knob; }
    // Whether w is one of the 31 buttons (clicks on them stay live while an effect is made).
    bool isEffectButton(const QWidget* w) const;

private:
    void rendered() override { sync(); }
    void clicked(int id);
    void makeOnWorker(pellucor::EffectPanel::MakePhoto make, std::function<void(QImage)> done);

    pellucor::EffectPanel& m_panel;
    pellucor::EditorEngine& m_editor;
    const pellucor::PhotoList& m_list;
    QWidget* m_box = nullptr;
    std::array<TQorButton_trun*, 31> m_buttons{};
    KnobSlider* m_knob = nullptr;
    QString m_builtFor; // the sample photo the previews show
    pellucor::ObserverRegistration m_panelRegistration;
};
