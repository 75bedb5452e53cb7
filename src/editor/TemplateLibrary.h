#pragma once

// The template library: the ".tem" files of the data folder's "Template/" folder as the editor's
// template strip shows them, and what the strip's buttons and menus do with them.

#include "editor/TemplateFile.h"
#include "platform/ObserverList.h"
#include "shell/Prompts.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pellucor {

class EditorEngine;

// The name the information view gives an effect id: the catalogue's, as the effect panel lists it;
// empty for -1 and any id the catalogue does not know.
QString templateEffectName(int effectId);

// The lines of the information view for a template's summary.
QStringList templateInformationLines(const TemplateSummary& summary);
// The same for the file at path; empty when it is no template (or of a later version) or cannot
// be read, in which case the view shows nothing.
QStringList templateInformationLines(const QString& path);

// The name box ("Tips", "Please enter a name for the template.") without its window: the window
// forwards typing and the two buttons here and shows text().
class TemplateNameBox {
public:
    // The nine characters a name never holds, in the order the warning lists them. Without the
    // separators a name is one path component: a template never lands outside its folder.
    static const QString kRefused;
    static QString title();  // "Tips"
    static QString prompt(); // "Please enter a name for the template."

    // folder: the template folder, ending with "/"; prompts may be null.
    TemplateNameBox(QString folder, Prompts* prompts);

    // Every opening starts with an empty field.
    void open() { m_text.clear(); }
    // Typed characters; the refused ones are ignored.
    void type(const QString& typed);
    // The field's whole text as a paste leaves it; refused characters stay until "Ok".
    void setText(const QString& text) { m_text = text; }
    const QString& text() const { return m_text; }

    // "Ok": true when the box closes with OK. A refused character shows the warning and keeps the
    // box open; an existing template of that name asks whether to replace it (Cancel keeps the
    // box open). An empty name keeps the box open (it would be a hidden file).
    bool ok();

    static bool isValidName(const QString& name);

private:
    QString m_folder;
    Prompts* m_prompts;
    QString m_text;
};

// One tile of the template strip.
struct TemplateTile {
    QString fileName; // with its extension; also the tile's hint
    QString name;     // what the tile shows: the file name without ".tem"
    int index = 0;
    QPoint position; // in the strip: 106 × index, 7
    bool selected = false;
};

// What only the window can do for the template strip; every function has a default that cancels
// the step (or does nothing).
class TemplateLibraryWindow {
public:
    virtual ~TemplateLibraryWindow() = default;
    // The name box opened centred over the editor: the name on OK, nothing on Cancel.
    virtual std::optional<QString> askName() { return std::nullopt; }
    // The folder chooser titled exportFolderTitle(); empty when cancelled.
    virtual QString chooseExportFolder() { return {}; }
    // The file dialog with importFilter(); empty when cancelled.
    virtual QString chooseImportFile() { return {}; }
    // Waits ms milliseconds while the window goes on handling events (strip scrolling).
    virtual void wait(int ms) { (void)ms; }
    // A template replaced the design.
    virtual void designReplaced() {}
};

class TemplateLibrary {
public:
    static constexpr int kTileSpacing = 106;
    static constexpr int kTileTop = 7;

    // folder: the template folder ("Template/" of the data folder), ending with "/".
    TemplateLibrary(EditorEngine& editor, QString folder);

    // The window is asked until the registration goes; without one every question is cancelled.
    [[nodiscard]] ObserverRegistration addWindow(TemplateLibraryWindow& window) {
        return m_windows.add(window);
    }
    // Memory the pictures of a template may need (measured from their headers before any is
    // inflated); a template that needs more is refused with the reason. 0: no limit.
    qint64 pictureBudget = 0;

    const QString& folder() const { return m_folder; }
    // Rebuilds the strip: every "*.tem" file (any letter case) directly in the folder.
    void list();
    const std::vector<TemplateTile>& tiles() const { return m_tiles; }
    QString caption() const { return m_caption; }
    int selected() const { return m_selected; } // -1 for none

    // The strip's scroll position and width (the window keeps the width up to date).
    int stripScroll = 0;
    int stripWidth = 0;

    // A click on a tile: it is selected, scrolled to the middle and loaded; when the load fails
    // the selection goes back to what it was. Answers whether the template was loaded.
    bool apply(int index);
    // The save button. Answers whether a template was written.
    bool saveCurrentDesign();
    // The tile menu. Rename never replaces a file; a move that fails says nothing.
    bool rename(int index);
    bool remove(int index);
    void showInformation(int index);
    // The functions menu.
    bool exportSelected();
    bool importTemplate();

    static QString exportFolderTitle(); // "Please select path:"
    static QString importFilter();      // "Watermark Template File (*.tem)"
    static QString explanationTitle();  // "Tips"
    static QString explanationText();

private:
    QString pathOf(int index) const;
    void message(const QString& text, Prompts::Icon icon) const;

    EditorEngine& m_editor;
    ObserverList<TemplateLibraryWindow> m_windows;
    QString m_folder;
    std::vector<TemplateTile> m_tiles;
    QString m_caption;
    int m_selected = -1;
    int m_listings = 0; // a listing during a wait makes the tiles of before meaningless
};

} // namespace pellucor
