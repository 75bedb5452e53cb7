#pragma once

#include "app/editor/PropertiesWindowFrame.h"
#include "editor/PropertiesPresets.h"
#include "editor/TextPropertiesModel.h"

#include <QColor>
#include <QImage>

#include <array>
#include <functional>
#include <vector>

class KnobSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SwatchButton;

// The text properties window: edits the editor's current text layer through
// pellucor::TextPropertiesModel (every rule lives there; this class lays out the controls and
// forwards their events).
//
// How the editor drives it (TForm2):
//   EditorWindow::fillProperties(layer): showFor() when the layer is of the text kind;
//   on EditorChange::Panel: hide it when controller.propertiesWindow() is not PropertiesWindow::Text;
//   EditorObserver::layerRotated -> RotateBack(angle); EditorObserver::fontSized -> FontSizeBack(size);
//   the "©", "®", "™" buttons -> insertSymbol(symbol);
//   the text style buttons' effectChosen -> showEffectPanel().
class TForm_settext : public PropertiesWindowFrame {
    Q_OBJECT
public:
    TForm_settext(pellucor::EditingController& controller, QWidget* editorWindow);

    pellucor::TextPropertiesModel& model() { return m_model; }

    // Fills every control from the current text layer (no handler acts meanwhile).
    void fill();
    // fill() and show beside the editor.
    void showFor();
    // The rotation callback: the angle normalised into "Rotate ( a ) :" and the angle knob.
    void RotateBack(int angle);
    // The font size callback: the size into font_size without counting as an edit.
    void FontSizeBack(int size);
    // A symbol typed in at the text box's cursor (through the editor's insert-symbol command).
    void insertSymbol(const QString& symbol);
    // Shows the panel of the current layer's effect.
    void showEffectPanel();

    // The colour and picture dialogs (Qt's); tests put their own answers here. An invalid colour
    // or an empty path means the dialog was dismissed.
    std::function<QColor(const QColor& initial)> chooseColour;
    std::function<QString()> choosePicture;

private:
    void buildCommon();
    void buildPanels();
    QWidget* panel(int k) const { return m_panels[std::size_t(k - 1)]; }
    KnobSlider* addKnob(QWidget* parent, pellucor::Knob knob, int y, QLabel* label);
    void addTextColourSwatches(QWidget* panel, int y, pellucor::SwatchPanel which);
    SwatchButton* addSwatch(QWidget* parent, const QString& name, QRect at);
    void pickTextColour(int swatch);
    std::optional<pellucor::TColor32> dialogColour(pellucor::TColor32 initial);
    void knobMoved(KnobSlider* knob, int left);
    void refresh();
    void setPanel(int k);

    pellucor::TextPropertiesModel m_model;
    QPlainTextEdit* m_memo = nullptr;
    QComboBox* m_face = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_lineSpace = nullptr;
    QComboBox* m_charSpace = nullptr;
    QComboBox* m_stretchV = nullptr;
    QComboBox* m_stretchH = nullptr;
    QComboBox* m_shadow = nullptr;
    QComboBox* m_blend = nullptr;
    std::array<QToolButton*, 5> m_styles{};
    std::array<QToolButton*, 3> m_align{};
    QLabel* m_opacityLabel = nullptr;
    QLabel* m_rotateLabel = nullptr;
    QCheckBox* m_tile = nullptr;
    std::vector<KnobSlider*> m_knobs;
    std::vector<std::pair<QLabel*, pellucor::Knob>> m_knobLabels;
    std::array<QWidget*, 9> m_panels{};
    std::vector<std::pair<SwatchButton*, int>> m_textSwatches;
    std::vector<SwatchButton*> m_outline;
    std::vector<SwatchButton*> m_textures;
    std::vector<SwatchButton*> m_sets;
    std::array<SwatchButton*, 4> m_setColours{};
    std::vector<SwatchButton*> m_gradients;
    SwatchButton* m_gradient1 = nullptr;
    SwatchButton* m_gradient2 = nullptr;
    SwatchButton* m_gradientBar = nullptr;
    SwatchButton* m_burst1 = nullptr;
    SwatchButton* m_burst2 = nullptr;
    QComboBox* m_direction = nullptr;
    QComboBox* m_chalkAngle = nullptr;
    QComboBox* m_depthDirection = nullptr;
    QComboBox* m_burstShape = nullptr;
    QCheckBox* m_stroke = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_convert = nullptr;
};
