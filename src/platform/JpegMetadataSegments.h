#pragma once

// Metadata that a JPEG spreads over several APP segments: the Photoshop image resources of APP13
// (IPTC records among them) and an XMP packet too large for one APP1, written as a standard
// packet plus extended XMP in extension segments.

#include <QByteArray>

#include <vector>

namespace pellucor::codec::jpeg {

// ---------------------------------------------------------------- Photoshop image resources

// What a decoded JPEG carries of its APP13 resource block (EncodingParams::iptc): the IPTC-IIM
// records alone when the block is one IPTC resource (0x0404), else the whole block as it was
// ("8BIM" first: several IPTC resources, a copyright flag, resolution info, …). Lengths are
// checked against what remains.
QByteArray iptcOfResources(const QByteArray& resources);

// APP13 payloads ("Photoshop 3.0" identifier and a share of the block each) for either form of
// iptcOfResources(), of any length: records are wrapped in one IPTC resource, a block goes as it is.
std::vector<QByteArray> photoshopSegments(const QByteArray& iptc);

// ---------------------------------------------------------------- XMP

// Payload room of one APP1 segment for the standard packet.
inline constexpr qsizetype kMaxStandardXmpBytes = 65533 - 29;

struct XmpSegments {
    QByteArray standard;              // the packet of the XMP APP1 segment
    std::vector<QByteArray> extended; // whole extension APP1 payloads, in order
};

// The APP1 payloads for packet: one segment when it fits; otherwise the standard packet keeps the
// top-level properties that fit in document order and names the extended packet (an xmpmeta
// document holding the others) by its GUID in xmpNote:HasExtendedXMP, and the extended packet goes
// into extension segments with the GUID, its length and each part's offset. Empty standard when
// the packet cannot be split (not well-formed XML, or even its simple properties exceed a segment).
XmpSegments xmpSegments(const QByteArray& packet);

// One packet holding the properties of standard and of the extended packet it names by its GUID,
// put together from the extension segment payloads given (identifier included); standard as it is
// when the extended packet is not all there or cannot be read.
QByteArray withExtendedXmp(const QByteArray& standard, const std::vector<QByteArray>& extensionPayloads);

// The identifier that starts an extension segment, with its NUL.
inline constexpr char kXmpExtensionId[] = "http://ns.adobe.com/xmp/extension/";
inline constexpr qsizetype kXmpExtensionIdLen = sizeof(kXmpExtensionId);

} // namespace pellucor::codec::jpeg
