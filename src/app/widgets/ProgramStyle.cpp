/*
 * Gives the application its look in two layers built from the same colour constants: a palette for
 * what the Fusion style draws itself, and a style sheet for the controls it lists. styleColour()
 * turns the constants into text for the sheet, and applyProgramStyle() installs style, palette and
 * sheet in that order.
 */
#include "app/widgets/ProgramStyle.h"

#include "shell/ProgramLook.h"

#include <QApplication>
#include <QStyleFactory>

using namespace pellucor;

// The alpha byte is dropped: 0x804A5566 becomes "#4a5566". Translucent colours therefore stand in
// the sheet as rgba() values.
QString styleColour(QRgb colour) {
    return QColor::fromRgb(colour).name(QColor::HexRgb);
}

QPalette programPalette() {
    QPalette p;
    // Setting a role without naming a group sets it for active, inactive and disabled widgets
    // alike, so the disabled colours further down must come after these calls.
    auto set = [&p](QPalette::ColorRole role, QRgb colour) { p.setColor(role, QColor::fromRgb(colour)); };
    set(QPalette::Window, look::kWindow);
    set(QPalette::WindowText, look::kWindowText);
    set(QPalette::Base, look::kBase);
    set(QPalette::AlternateBase, look::kAlternateBase);
    set(QPalette::Text, look::kText);
    set(QPalette::Button, look::kButton);
    set(QPalette::ButtonText, look::kButtonText);
    set(QPalette::BrightText, 0xFFFFFFFF);
    set(QPalette::Highlight, look::kHighlight);
    set(QPalette::HighlightedText, look::kHighlightedText);
    set(QPalette::PlaceholderText, look::kPlaceholderText);
    set(QPalette::ToolTipBase, look::kToolTipBase);
    set(QPalette::ToolTipText, look::kToolTipText);
    set(QPalette::Link, look::kLink);
    set(QPalette::LinkVisited, look::kLink);
    // Bevels of the style: lighter and darker than the buttons.
    set(QPalette::Light, 0xFF4A5566);
    set(QPalette::Midlight, 0xFF3A4454);
    set(QPalette::Mid, 0xFF252D3A);
    set(QPalette::Dark, 0xFF121821);
    set(QPalette::Shadow, 0xFF06090E);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor::fromRgb(look::kDisabledText));
    // A disabled field takes the window's colour as its ground, and a disabled selection the
    // button colour, so neither stands out.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(look::kWindow));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgb(look::kButton));
    return p;
}

// All ten colours go into one arg() call, so %10 is read as the tenth marker, and the order of the
// arguments must match the numbers. Between rules of equal weight the later one wins: a line edit
// that is both disabled and read-only gets its text colour from the disabled rule but its
// background from the read-only rule below it. A disabled default button keeps the teal border,
// because the disabled rule sets none.
QString programStyleSheet() {
    // The properties windows' controls: light text, dark translucent boxes over whatever lies
    // under them (a background picture or the window colour), the teal selection.
    return QStringLiteral(R"(
QLabel, QCheckBox, QRadioButton, QGroupBox { color: %1; }
QCheckBox::indicator { width: 14px; height: 14px; }
QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled, QGroupBox:disabled { color: %2; }
QComboBox, QLineEdit, QSpinBox, QPlainTextEdit, QTextEdit, QTableWidget, QListWidget, QTreeView, QListView {
    color: %3; background: rgba(8, 14, 24, 170); border: 1px solid rgba(255,255,255,60);
    border-radius: 3px; selection-background-color: %4; selection-color: %5;
}
QComboBox, QLineEdit, QSpinBox { padding: 1px 4px; }
QLineEdit:disabled, QSpinBox:disabled, QComboBox:disabled { color: %2; background: rgba(8, 14, 24, 90); }
QLineEdit:read-only { background: rgba(255, 255, 255, 18); }
QComboBox QAbstractItemView { color: %3; background: #16202e; selection-background-color: %4; }
QTableWidget { gridline-color: rgba(255,255,255,40); }
QHeaderView::section { color: %1; background: %6; border: 0px; border-right: 1px solid %7; padding: 2px 4px; }
QToolButton, QPushButton {
    color: %8; background: rgba(255,255,255,22); border: 1px solid rgba(255,255,255,55);
    border-radius: 3px; padding: 2px 6px;
}
QPushButton { min-width: 64px; min-height: 20px; }
QToolButton:hover, QPushButton:hover { background: rgba(92,214,230,60); }
QToolButton:checked { background: rgba(92,214,230,120); border-color: #5cd6e6; color: white; }
QPushButton:default { border-color: #5cd6e6; }
QPushButton:disabled, QToolButton:disabled { color: %2; background: rgba(255,255,255,8); }
QToolTip { color: %9; background: %10; border: 1px solid %7; padding: 2px; }
)")
        .arg(styleColour(look::kWindowText), styleColour(look::kDisabledText), styleColour(look::kText),
             styleColour(look::kHighlight), styleColour(look::kHighlightedText), styleColour(look::kButton),
             styleColour(look::kBorder), styleColour(look::kButtonText), styleColour(look::kToolTipText),
             styleColour(look::kToolTipBase));
}

// Needs the QApplication to exist, since the sheet is set on it. QApplication takes ownership of
// the style; if Fusion can't be created, the current style stays and the palette and sheet are
// still applied. The palette follows the style, as a style can bring a palette of its own.
void applyProgramStyle() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(programPalette());
    qApp->setStyleSheet(programStyleSheet());
}
