/*
 * Runs the template strip: lists the .tem files of one folder as tiles and applies, saves,
 * renames, deletes, exports and imports them. list() rebuilds the tiles from disk and drops the
 * selection, and the operations that change the folder call it afterwards, so a tile index holds
 * only until the next listing. Names and paths are asked of the window that m_windows.last()
 * gives, and having no window counts as a cancelled request. Messages and questions go to the
 * editor's Prompts. Reading and writing the templates is left to loadTemplate, saveTemplate and
 * readTemplateSummary.
 */
#include "editor/TemplateLibrary.h"

#include "adjustments/EffectCatalogue.h"
#include "editor/EditorEngine.h"
#include "editor/StripScroll.h"
#include "editor/TemplateLoad.h"
#include "platform/Error.h"
#include "shell/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pellucor {
namespace {

const QString kExtension = QStringLiteral(".tem");
// Running as administrator is no remedy on this system: the folder's permissions are.
QString privilegeHint(const QString& folder) {
    return QStringLiteral(
               "Please check that the template folder \"%1\" can be written to, and then try again.")
        .arg(QDir::toNativeSeparators(folder));
}
const QString kNoPrivileges =
    QStringLiteral("Usually, get this error tip because you have no enough system privileges.");

} // namespace

// An id the catalogue does not know gives an empty string, which templateInformationLines shows as
// "Deactivated."
QString templateEffectName(int effectId) {
    const EffectEntry* effect = findEffect(effectId);
    return effect ? QString::fromLatin1(effect->name) : QString();
}

QStringList templateInformationLines(const TemplateSummary& s) {
    QStringList lines;
    lines << QStringLiteral("The template includes items as below") << QString();
    lines << QStringLiteral("Text watermark ") + QString::number(s.textLayers);
    lines << QStringLiteral("Image watermark ") + QString::number(s.imageLayers);
    const QString effect = templateEffectName(s.effectId);
    lines << QStringLiteral("Effect ") + (effect.isEmpty() ? QStringLiteral("Deactivated.") : effect);
    lines << (s.frame ? QStringLiteral("Photo frame: Yes.") : QStringLiteral("Photo frame: No."));
    if (s.resizeActive && s.resizeUnit == 0) {
        lines << QStringLiteral("Resize with Pixel Mode:");
        lines << QStringLiteral("Image is resized to Width ") + s.resizeWidth +
                     QStringLiteral(" pixel/Hight ") + s.resizeHeight + QStringLiteral(" pixel.");
    } else if (s.resizeActive && s.resizeUnit == 1) {
        lines << QStringLiteral("Reizize with Percentage Mode:");
        lines << QStringLiteral("Image is resized to ") + s.resizeWidth +
                     QStringLiteral("% of original width/") + s.resizeHeight +
                     QStringLiteral("% of original width.");
    } else {
        lines << QStringLiteral("Resize: Deactivated.");
    }
    lines << (s.renameActive ? QStringLiteral("Rename: Activated.") : QStringLiteral("Rename: Deactivated."));
    return lines;
}

// An unreadable file gives an empty list, which showInformation takes as nothing to show.
QStringList templateInformationLines(const QString& path) {
    const std::optional<TemplateSummary> summary = readTemplateSummary(path);
    return summary ? templateInformationLines(*summary) : QStringList();
}

// --- Name box ---

const QString TemplateNameBox::kRefused = QStringLiteral("/\\:*?<>\"|");

QString TemplateNameBox::title() {
    return QStringLiteral("Tips");
}
QString TemplateNameBox::prompt() {
    return QStringLiteral("Please enter a name for the template.");
}

TemplateNameBox::TemplateNameBox(QString folder, Prompts* prompts)
    : m_folder(std::move(folder)), m_prompts(prompts) {}

bool TemplateNameBox::isValidName(const QString& name) {
    // An empty name would make the hidden file ".tem", which no listing shows.
    if (name.isEmpty()) return false;
    // Path separators are among the refused characters, so an accepted name cannot lead out of the
    // template folder. The null character is tested apart because kRefused does not hold it.
    for (QChar c : name)
        if (kRefused.contains(c) || c.isNull()) return false;
    return true;
}

// Refused characters are dropped silently and the rest appended, so typing "a/b" adds "ab". A null
// character gets past this filter and is caught by isValidName in ok().
void TemplateNameBox::type(const QString& typed) {
    for (QChar c : typed)
        if (!kRefused.contains(c)) m_text += c;
}

// Answers whether the name may be used. Emptiness is tested first to get its own message;
// isValidName would refuse an empty name too, but with the text about characters.
bool TemplateNameBox::ok() {
    if (m_text.isEmpty()) {
        if (m_prompts) m_prompts->message(prompt(), Prompts::Icon::Warning);
        return false;
    }
    if (!isValidName(m_text)) {
        QStringList refused;
        for (QChar c : kRefused)
            refused << QString(c);
        if (m_prompts)
            m_prompts->message(
                QStringLiteral("A filename cannot contain any of the characters. Please retype a new "
                               "name.\n") +
                    refused.join(u','),
                Prompts::Icon::Warning);
        return false;
    }
    // m_folder must already end in a separator, as it is joined to the name directly. With no
    // Prompts the question is not asked and an existing template counts as replaceable.
    if (QFileInfo::exists(m_folder + m_text + kExtension) && m_prompts &&
        !m_prompts->confirmOk(
            QStringLiteral(
                "There is already a template with the same name, would you like to replace the old one?"),
            Prompts::Icon::Warning))
        return false;
    return true;
}

// --- Library ---

TemplateLibrary::TemplateLibrary(EditorEngine& editor, QString folder)
    : m_editor(editor), m_folder(withTrailingSlash(std::move(folder))),
      m_caption(QStringLiteral("Template:")) {}

void TemplateLibrary::message(const QString& text, Prompts::Icon icon) const {
    if (Prompts* prompts = m_editor.prompts()) prompts->message(text, icon);
}

// The index is not checked here; callers test it against m_tiles first.
QString TemplateLibrary::pathOf(int index) const {
    return m_folder + m_tiles[std::size_t(index)].fileName;
}

void TemplateLibrary::list() {
    // Counts the listings so that apply() can tell whether its tile indices still refer to the
    // same list.
    ++m_listings;
    m_selected = -1;
    m_tiles.clear();
    // Files only, hidden ones included (an empty name saves as ".tem"); the pattern ignores case.
    // Sorted, so the strip keeps one order whatever order the file system keeps.
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("*.tem")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : names) {
        TemplateTile tile;
        tile.fileName = fileName;
        // Cuts the extension by length, so "Sunset.TEM" gives "Sunset" just as "Sunset.tem" does;
        // fileName keeps the real spelling for disk access.
        tile.name = fileName.left(fileName.size() - kExtension.size());
        tile.index = int(m_tiles.size());
        tile.position = QPoint(kTileSpacing * tile.index, kTileTop);
        m_tiles.push_back(tile);
    }
    m_caption = QStringLiteral("Template(%1):").arg(m_tiles.size());
}

// Marks the tile first, scrolls it towards the middle, then loads. If loading fails, the mark goes
// back to the tile selected before, unless the templates were listed anew meanwhile.
bool TemplateLibrary::apply(int index) {
    if (index < 0 || index >= int(m_tiles.size())) return false;
    const int previous = m_selected;
    const int listing = m_listings;
    if (previous >= 0) m_tiles[std::size_t(previous)].selected = false;
    m_tiles[std::size_t(index)].selected = true;
    m_selected = index;
    // Copied now: a command run during the wait may list the templates again.
    const QString path = pathOf(index);
    // The content is one spacing wide per tile. centredStripScroll keeps the target between 0 and
    // that width less the view, so tiles near either end are not forced into the middle.
    const int target =
        centredStripScroll(kTileSpacing * index + 53, stripWidth, kTileSpacing * int(m_tiles.size()));
    // The window is looked up again on each step, because it may be closed while events are
    // handled during a wait.
    scrollStripInSteps(stripScroll, target, [this](int ms) {
        if (TemplateLibraryWindow* w = m_windows.last()) w->wait(ms);
    });

    const bool loaded = loadTemplate(m_editor, path, pictureBudget);
    if (loaded) {
        m_windows.notify([](TemplateLibraryWindow& w) { w.designReplaced(); });
    } else if (listing == m_listings) {
        // No listing has run since the start, so both indices still name the same tiles. After a
        // new listing they could point at other templates or past the end, and list() has already
        // cleared the selection. When the same tile was applied again, previous equals index and
        // the tile ends up selected.
        m_tiles[std::size_t(index)].selected = false;
        if (previous >= 0) m_tiles[std::size_t(previous)].selected = true;
        m_selected = previous;
    }
    return loaded;
}

// An empty design, a folder that cannot be made, a missing name or a failed write each ends the
// save early. Only a written file leads to the success message and a new listing.
bool TemplateLibrary::saveCurrentDesign() {
    if (m_editor.isEmpty()) {
        message(QStringLiteral("Nothing changes! Please make some changes before clicking the \"Template\"."),
                Prompts::Icon::Warning);
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        message(QStringLiteral("Failed to create template!\n") + kNoPrivileges + u'\n' +
                    privilegeHint(m_folder),
                Prompts::Icon::Warning);
        return false;
    }
    const std::optional<QString> name = m_windows.last() ? m_windows.last()->askName() : std::nullopt;
    if (!name) return false;
    try {
        // The name is checked again before it becomes part of a path; throwing inside the try
        // gives a bad name the same message as a failed write.
        if (!TemplateNameBox::isValidName(*name))
            throw Error(QStringLiteral("%1: not a file name").arg(*name));
        saveTemplate(m_editor.design(), m_folder + *name + kExtension);
    } catch (const Error&) {
        message(QStringLiteral("Failed to create template! \n\n") + kNoPrivileges + u'\n' +
                    privilegeHint(m_folder),
                Prompts::Icon::Error);
        return false;
    }
    message(
        QStringLiteral("Current settings has been saved successfully! \nYou can load the saved template to "
                       "recovery current settings anytime anywhere."),
        Prompts::Icon::Information);
    list();
    return true;
}

bool TemplateLibrary::rename(int index) {
    if (index < 0 || index >= int(m_tiles.size())) return false;
    const QString from = pathOf(index);
    const std::optional<QString> name = m_windows.last() ? m_windows.last()->askName() : std::nullopt;
    if (!name || !TemplateNameBox::isValidName(*name)) return false;
    const QString to = m_folder + *name + kExtension;
    // An unchanged name is a success that leaves disk and selection alone; without this test the
    // template would be refused as a duplicate of itself.
    if (to == from) return true;
    // A rename never replaces another template (the name box's "replace?" is for saving): the
    // person is told why nothing happened instead of being left guessing.
    QFile file(from);
    if (QFileInfo::exists(to)) {
        message(QStringLiteral("A template named \"%1\" already exists.").arg(*name), Prompts::Icon::Warning);
        return false;
    }
    const bool moved = file.rename(to);
    if (!moved)
        message(QStringLiteral("The template could not be renamed: %1").arg(file.errorString()),
                Prompts::Icon::Warning);
    // Listed after a failed rename too, so the strip shows what the folder really holds.
    list();
    return moved;
}

bool TemplateLibrary::remove(int index) {
    if (index < 0 || index >= int(m_tiles.size())) return false;
    Prompts* prompts = m_editor.prompts();
    if (prompts &&
        !prompts->confirmOk(QStringLiteral("Are you sure delete the template? It can't be recovered after "
                                           "template is deleted."),
                            Prompts::Icon::Warning))
        return false;
    const bool removed = QFile::remove(pathOf(index));
    list();
    return removed;
}

void TemplateLibrary::showInformation(int index) {
    if (index < 0 || index >= int(m_tiles.size())) return;
    const QStringList lines = templateInformationLines(pathOf(index));
    if (!lines.isEmpty()) message(lines.join(u'\n'), Prompts::Icon::Information);
}

bool TemplateLibrary::exportSelected() {
    if (m_selected < 0) {
        message(QStringLiteral("Please choose a template which you want to export!"),
                Prompts::Icon::Information);
        return false;
    }
    const QString target = m_windows.last() ? m_windows.last()->chooseExportFolder() : QString();
    if (target.isEmpty()) return false;
    const TemplateTile& tile = m_tiles[std::size_t(m_selected)];
    // QFile::copy never replaces an existing file; a failed copy says nothing.
    if (!QFile::copy(m_folder + tile.fileName, withTrailingSlash(target) + tile.fileName)) return false;
    message(QStringLiteral("Export template successfully!"), Prompts::Icon::Information);
    return true;
}

bool TemplateLibrary::importTemplate() {
    const QString source = m_windows.last() ? m_windows.last()->chooseImportFile() : QString();
    if (source.isEmpty()) return false;
    // Only the file name of the source is kept, so the copy lands directly in the template folder.
    const QString target = m_folder + QFileInfo(source).fileName();
    // exists() follows links and answers false for one whose target is gone; isSymLink() catches
    // that case, so a dangling link also counts as a taken name.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        message(QStringLiteral("There is already a template with the same name."), Prompts::Icon::Warning);
        return false;
    }
    // Only a copy that worked is reported as one.
    if (!QFile::copy(source, target)) return false;
    list();
    message(QStringLiteral("Import template successfully!"), Prompts::Icon::Information);
    return true;
}

QString TemplateLibrary::exportFolderTitle() {
    return QStringLiteral("Please select path:");
}
QString TemplateLibrary::importFilter() {
    // The pattern in parentheses is what Qt's file dialogs filter by; the words before it are the
    // description.
    return QStringLiteral("Watermark Template File (*.tem)");
}
QString TemplateLibrary::explanationTitle() {
    return QStringLiteral("Tips");
}

QString TemplateLibrary::explanationText() {
    return QStringLiteral(
        "What's The Template\n"
        "A template keeps the watermarks, the photo frame and the settings of the moment (renaming, "
        "resizing, "
        "opacity and the rest), so that one click brings all of them back on any photo.\n"
        "\n"
        "How to Save The Template\n"
        "When the design is ready, click the floppy-disk button beside the template gallery and type a name "
        "for "
        "it. The template is then found in the template gallery.\n"
        "\n"
        "How to Use The Template\n"
        "Click a template in the template gallery: all of its settings are applied to the current design at "
        "once.");
}

} // namespace pellucor
