#pragma once

// Template files (".tem"): the whole design in one self-contained file — layers with their
// pictures, the frame, the photo effect and its strength, the resize and the rename rule.

#include "adjustments/RenameRule.h"
#include "adjustments/ResizeRule.h"
#include "editor/TemplateRecords.h"
#include "layers/TFrameLayer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pellucor {

struct Design;

inline constexpr char kTemplateMagic[] = "TEM ";
QString templateBanner(); // "Pellucor Template File,Made in KLMPR-Qor-2015"

// The file's bytes for design. Throws pellucor::Error when a picture cannot be encoded.
QByteArray writeTemplate(const Design& design);
// Writes the file through a temporary file renamed into place, so an existing template of that
// name survives a failed save. Throws pellucor::Error naming the file and the reason.
void saveTemplate(const Design& design, const QString& path);

// Everything a template file carries, read in full before it replaces a design.
struct TemplateContent {
    std::vector<std::unique_ptr<TLayer>> layers;
    std::unique_ptr<TFrameLayer> frame;
    std::int32_t effectId = -1;
    std::int32_t effectStrength = 0; // meaningful when effectId is not -1
    bool resizeActive = false;
    ResizeRule resizeRecord; // the record's fields, when resizeActive
    bool renameActive = false;
    RenameSettings renameRecord; // when renameActive
};

// Why a file is not read.
enum class TemplateFault {
    NotTemplate,  // wrong magic or banner
    NewerVersion, // written by a later version
    Damaged,      // short, inconsistent, or a picture that does not decode
    OverBudget,   // its pictures need more memory than the reader may take
};

struct TemplateReadError {
    TemplateFault fault;
    QString detail;
};

// Reads the bytes of a template file. Layers are made on binding.view (and leave it again when
// the content is dropped). Throws TemplateReadError.
// With an allowance, pictures are measured from their headers before they are inflated and
// refused over its budget (OverBudget, before anything large is allocated), or only measured.
TemplateContent readTemplate(const QByteArray& bytes, const LayerBinding& binding,
                             PictureAllowance* allowance = nullptr);

// Checks a whole template without inflating any picture and answers what its pictures need
// (templatePictureNeed, summed); budget > 0 refuses a template that needs more (OverBudget).
// Throws TemplateReadError.
qint64 templatePicturesNeed(const QByteArray& bytes, qint64 budget = 0);

// The header as the information view shows it: the layer counts and the design's flags.
struct TemplateSummary : DesignFlags {
    std::int32_t textLayers = 0;
    std::int32_t imageLayers = 0;
    std::int32_t spareLayers = 0;
};

// Nothing when the file cannot be read, is not a template, or is of a later version.
std::optional<TemplateSummary> readTemplateSummary(const QString& path);

} // namespace pellucor
