#pragma once

#include "app/editor/PropertiesWindowFrame.h"
#include "editor/ImagePropertiesModel.h"

#include <QColor>

#include <functional>
#include <vector>

class KnobSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SwatchButton;

// The image properties window: edits the editor's current image layer through
// pellucor::ImagePropertiesModel; this class lays out the controls and forwards their events.
//
// How the editor drives it (TForm2):
//   EditorWindow::fillProperties(layer): showFor() when the layer is not of the text kind;
//   on EditorChange::Panel: hide it when controller.propertiesWindow() is not PropertiesWindow::Image;
//   EditorObserver::layerRotated -> RotateBack(angle) while it shows an image layer;
//   the Delete key on an image layer -> DeleteIMAGE_buttonClick().
class TForm_setimage : public PropertiesWindowFrame {
    Q_OBJECT
public:
    TForm_setimage(pellucor::EditingController& controller, QWidget* editorWindow);

    pellucor::ImagePropertiesModel& model() { return m_model; }

    void fill();
    void showFor();
    void RotateBack(int angle);
    void DeleteIMAGE_buttonClick();

    // Qt's colour dialog; tests answer here. An invalid colour means dismissed.
    std::function<QColor(const QColor& initial)> chooseColour;

private:
    KnobSlider* addKnob(pellucor::Knob knob, const char* name, int y);
    void refresh();

    pellucor::ImagePropertiesModel m_model;
    bool m_filling = false;
    std::vector<KnobSlider*> m_knobs;
    QLabel* m_opacity = nullptr;
    QLabel* m_rotate = nullptr;
    QLabel* m_shadow = nullptr;
    QLabel* m_shadowAlpha = nullptr;
    QCheckBox* m_tile = nullptr;
    std::vector<SwatchButton*> m_swatches;
    QPushButton* m_mirrorH = nullptr;
    QPushButton* m_mirrorV = nullptr;
    QComboBox* m_blend = nullptr;
    QPushButton* m_delete = nullptr;
};
