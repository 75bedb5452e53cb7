/*
 * Splits metadata too big for one APP segment and puts it back together. A Photoshop resource
 * block is cut into shares behind the same identifier, and one that is a single IPTC resource is
 * reduced to its records on reading. For XMP, xmpSegments parses the packet into properties as
 * text, keeps what fits in a standard packet and moves the rest to an extended one tied to it by
 * an MD5 GUID. withExtendedXmp checks that the parts add up to the stated length and merges both
 * property sets into one packet.
 */
#include "platform/JpegMetadataSegments.h"

#include <QCryptographicHash>
#include <QString>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace pellucor::codec::jpeg {

namespace {

constexpr char kPhotoshopId[] = "Photoshop 3.0";
constexpr qsizetype kPhotoshopIdLen = sizeof(kPhotoshopId); // with its NUL
constexpr quint16 kIptcResource = 0x0404;
// A segment's 16-bit length counts its own two bytes, which leaves 65535 - 2 for the payload.
constexpr qsizetype kMaxPayload = 65533;

// One resource of a block: where it starts and ends (padding included) and its data.
struct Resource {
    qsizetype begin = 0, end = 0;
    quint16 id = 0;
    qsizetype dataAt = 0, dataSize = 0;
};

// Resources are "8BIM", a 16-bit id, a Pascal name padded to even, a 32-bit size and the data
// padded to even.
std::vector<Resource> resourcesOf(const QByteArray& block) {
    std::vector<Resource> out;
    const auto* d = reinterpret_cast<const uchar*>(block.constData());
    const size_t n = size_t(block.size());
    size_t pos = 0;
    // A resource with an empty name and no data takes 12 bytes, so the id and the name length can
    // be read without a further check. A cut or foreign tail ends the list and keeps the resources
    // before it.
    while (n - pos >= 12 && std::memcmp(d + pos, "8BIM", 4) == 0) {
        Resource r;
        r.begin = qsizetype(pos);
        r.id = qFromBigEndian<quint16>(d + pos + 4);
        // A name of 0 characters takes 2 bytes with its length byte, one of 4 takes 6 and one of 5
        // takes 6 as well.
        const size_t nameLength = (size_t(d[pos + 6]) + 2) & ~size_t(1); // length byte included
        if (nameLength + 4 > n - pos - 6) break;
        const size_t at = pos + 6 + nameLength;
        const size_t size = qFromBigEndian<quint32>(d + at);
        // Compared against what remains rather than by adding to at; n - at - 4 cannot wrap, since
        // the check above left room for the size field.
        if (size > n - at - 4) break;
        r.dataAt = qsizetype(at + 4);
        r.dataSize = qsizetype(size);
        // The last resource may lack its pad byte; min keeps pos at n, so n - pos in the loop
        // condition does not wrap.
        pos = std::min(n, at + 4 + size + (size & 1));
        r.end = qsizetype(pos);
        out.push_back(r);
    }
    return out;
}

QByteArray iptcResource(const QByteArray& iptc) {
    // An empty name padded to two bytes.
    QByteArray r("8BIM", 4);
    char head[8] = {char(kIptcResource >> 8), char(kIptcResource & 0xFF), 0, 0};
    qToBigEndian<quint32>(quint32(iptc.size()), head + 4);
    r.append(head, 8).append(iptc);
    if (iptc.size() & 1) r.append('\0');
    return r;
}

} // namespace

QByteArray iptcOfResources(const QByteArray& resources) {
    const std::vector<Resource> all = resourcesOf(resources);
    // The end must meet the block's size: with bytes left over that resourcesOf could not read,
    // the block is passed on whole instead of losing them.
    if (all.size() == 1 && all[0].id == kIptcResource && all[0].end == resources.size())
        return resources.mid(all[0].dataAt, all[0].dataSize);
    return resources;
}

std::vector<QByteArray> photoshopSegments(const QByteArray& iptc) {
    std::vector<QByteArray> segments;
    if (iptc.isEmpty()) return segments;
    const QByteArray block = iptc.startsWith("8BIM") ? iptc : iptcResource(iptc);
    // With the 14-byte identifier a share is 65519 bytes, so a block of 70000 goes out as 65519
    // and 4481 bytes.
    const qsizetype room = kMaxPayload - kPhotoshopIdLen;
    for (qsizetype at = 0; at < block.size(); at += room)
        segments.push_back(QByteArray(kPhotoshopId, kPhotoshopIdLen) + block.mid(at, room));
    return segments;
}

// ---------------------------------------------------------------- XMP

namespace {

constexpr char kRdf[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr char kXmpNote[] = "http://ns.adobe.com/xmp/note/";
constexpr qsizetype kGuidLen = 32;
// Identifier, GUID, full length and offset before each share of the extended packet.
constexpr qsizetype kExtensionHead = kXmpExtensionIdLen + kGuidLen + 8;

// The packet taken apart: namespace declarations, attribute properties and the property elements
// of every rdf:Description, as text.
struct Properties {
    std::map<QString, QString> namespaces; // prefix -> URI
    QStringList attributes;                // prefix:name="value", escaped as read
    QStringList elements;                  // whole property elements as written
};

bool takeApart(const QByteArray& packet, Properties& out) {
    // The reader works on the decoded QString so that its character offsets index text, from which
    // whole elements are cut as they were written.
    const QString text = QString::fromUtf8(packet);
    QXmlStreamReader xml(text);
    int depth = 0, descriptionDepth = -1;
    qsizetype elementStart = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            for (const QXmlStreamNamespaceDeclaration& ns : xml.namespaceDeclarations())
                out.namespaces.emplace(ns.prefix().toString(), ns.namespaceUri().toString());
            // Only an outermost rdf:Description counts: one nested in a property value is met
            // while descriptionDepth is set and stays part of that property's text.
            if (descriptionDepth < 0 && xml.namespaceUri() == QLatin1String(kRdf) &&
                xml.name() == QLatin1String("Description")) {
                descriptionDepth = depth;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    // The note of an earlier split is made anew.
                    if (a.namespaceUri() == QLatin1String(kRdf) ||
                        (a.namespaceUri() == QLatin1String(kXmpNote) &&
                         a.name() == QLatin1String("HasExtendedXMP")))
                        continue;
                    // The reader hands out the value with entities resolved, so the characters
                    // that would break a double-quoted attribute are escaped again. The & goes
                    // first, or the other replacements' own & would be escaped too.
                    QString value = a.value().toString();
                    value.replace('&', QLatin1String("&amp;"))
                        .replace('<', QLatin1String("&lt;"))
                        .replace('"', QLatin1String("&quot;"));
                    out.attributes.append(a.qualifiedName().toString() + QLatin1String("=\"") + value + '"');
                }
            } else if (descriptionDepth > 0 && depth == descriptionDepth + 1) {
                const bool note = xml.namespaceUri() == QLatin1String(kXmpNote) &&
                                  xml.name() == QLatin1String("HasExtendedXMP");
                // The offset is the start tag's end (the reader may have looked past the text
                // before it): the tag starts at the last '<', which no attribute value holds raw.
                elementStart = note ? -1 : text.lastIndexOf(u'<', xml.characterOffset() - 1);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (descriptionDepth > 0 && depth == descriptionDepth + 1 && elementStart >= 0) {
                out.elements.append(text.mid(elementStart, xml.characterOffset() - elementStart));
                elementStart = -1;
            } else if (depth == descriptionDepth) {
                descriptionDepth = -1;
            }
            --depth;
        }
    }
    // A packet without a single property counts as a failure, which makes xmpSegments return an
    // empty standard packet and withExtendedXmp keep the one it was given.
    return !xml.hasError() && (!out.attributes.isEmpty() || !out.elements.isEmpty());
}

QString declarations(const Properties& p) {
    QString out;
    // document() declares x and rdf further out, and xmpSegments adds xmpNote with the note.
    // Writing xmpNote here as well would give one element the same attribute twice, which is not
    // well-formed.
    for (const auto& [prefix, uri] : p.namespaces) {
        if (prefix == QLatin1String("x") || prefix == QLatin1String("rdf") ||
            prefix == QLatin1String("xmpNote"))
            continue;
        out += (prefix.isEmpty() ? QLatin1String(" xmlns") : QLatin1String(" xmlns:") + prefix) +
               QLatin1String("=\"") + uri + '"';
    }
    return out;
}

QString document(const QString& descriptionAttributes, const QString& body) {
    return QLatin1String("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"") +
           QLatin1String(kRdf) + QLatin1String("\"><rdf:Description rdf:about=\"\"") + descriptionAttributes +
           QLatin1String(">") + body + QLatin1String("</rdf:Description></rdf:RDF></x:xmpmeta>");
}

QByteArray wrapped(const QString& xmpmeta) {
    return QByteArray("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>") +
           xmpmeta.toUtf8() + QByteArray("<?xpacket end=\"w\"?>");
}

QByteArray guidOf(const QByteArray& extended) {
    return QCryptographicHash::hash(extended, QCryptographicHash::Md5).toHex().toUpper();
}

// The GUID a standard packet names in xmpNote:HasExtendedXMP (attribute or element), or empty.
QByteArray guidIn(const QByteArray& standard) {
    const qsizetype mark = standard.indexOf("HasExtendedXMP");
    if (mark < 0) return {};
    qsizetype at = mark + qsizetype(sizeof("HasExtendedXMP")) - 1;
    // Covers the attribute form, where = and a quote come before the GUID, and the element form,
    // where > does.
    while (at < standard.size() && (standard[at] == '=' || standard[at] == '"' || standard[at] == '\'' ||
                                    standard[at] == '>' || std::isspace(uchar(standard[at]))))
        ++at;
    const QByteArray guid = standard.mid(at, kGuidLen);
    if (guid.size() != kGuidLen) return {};
    for (char c : guid)
        if (!std::isxdigit(uchar(c))) return {};
    return guid;
}

std::vector<QByteArray> extensionSegments(const QByteArray& guid, const QByteArray& extended) {
    std::vector<QByteArray> segments;
    const qsizetype share = kMaxPayload - kExtensionHead;
    for (qsizetype at = 0; at < extended.size(); at += share) {
        QByteArray segment(kXmpExtensionId, kXmpExtensionIdLen);
        segment.append(guid);
        char numbers[8];
        qToBigEndian<quint32>(quint32(extended.size()), numbers);
        qToBigEndian<quint32>(quint32(at), numbers + 4);
        segment.append(numbers, 8).append(extended.mid(at, share));
        segments.push_back(std::move(segment));
    }
    return segments;
}

} // namespace

XmpSegments xmpSegments(const QByteArray& packet) {
    XmpSegments out;
    if (packet.size() <= kMaxStandardXmpBytes) {
        out.standard = packet;
        return out;
    }
    Properties p;
    if (!takeApart(packet, p)) return out;
    const QString ns = declarations(p);
    const QString attributes = p.attributes.isEmpty() ? QString() : QLatin1Char(' ') + p.attributes.join(' ');
    // Every element property in the extended packet first; then the standard one takes back, in
    // document order, what still fits beside the note.
    const QString note = QLatin1String(" xmlns:xmpNote=\"") + QLatin1String(kXmpNote) +
                         QLatin1String("\" xmpNote:HasExtendedXMP=\"") + QString(kGuidLen, '0') + '"';
    // Measured with 32 zeros in place of the GUID, which is not known until the extended packet
    // exists; the real one has the same length, so room stays exact.
    QByteArray standard = wrapped(document(ns + attributes + note, QString()));
    if (standard.size() > kMaxStandardXmpBytes) return out;
    qsizetype room = kMaxStandardXmpBytes - standard.size();
    QString kept, moved;
    for (const QString& element : p.elements) {
        const qsizetype bytes = element.toUtf8().size();
        // Once one element has moved, the later ones follow even if they would fit: with room 100
        // and elements of 60, 70 and 20 bytes, only the 60 stays.
        if (moved.isEmpty() && bytes <= room) {
            kept += element;
            room -= bytes;
        } else {
            moved += element;
        }
    }
    if (moved.isEmpty()) { // the attributes' escaping made it fit after all
        out.standard = wrapped(document(ns + attributes, kept));
        return out;
    }
    const QByteArray extendedPacket = document(ns, moved).toUtf8();
    // The GUID is a digest of the exact bytes that get split, so extendedPacket must not change
    // after this.
    const QByteArray guid = guidOf(extendedPacket);
    out.standard = wrapped(document(
        ns + attributes + QString(note).replace(QString(kGuidLen, '0'), QString::fromLatin1(guid)), kept));
    out.extended = extensionSegments(guid, extendedPacket);
    return out;
}

QByteArray withExtendedXmp(const QByteArray& standard, const std::vector<QByteArray>& extensionPayloads) {
    const QByteArray guid = guidIn(standard);
    if (guid.isEmpty() || extensionPayloads.empty()) return standard;
    QByteArray extended;
    qsizetype filled = 0;
    for (const QByteArray& payload : extensionPayloads) {
        // Parts of another packet, or too short for their own head, are passed over; this check
        // also keeps the two reads below inside the payload.
        if (payload.size() < kExtensionHead || payload.mid(kXmpExtensionIdLen, kGuidLen) != guid) continue;
        const quint32 length = qFromBigEndian<quint32>(payload.constData() + kXmpExtensionIdLen + kGuidLen);
        const quint32 offset =
            qFromBigEndian<quint32>(payload.constData() + kXmpExtensionIdLen + kGuidLen + 4);
        const qsizetype part = payload.size() - kExtensionHead;
        // A length no JPEG of sensible size could fill is not trusted.
        if (length > 64u * 1024 * 1024 || qsizetype(offset) + part > qsizetype(length)) return standard;
        if (extended.isEmpty()) extended = QByteArray(qsizetype(length), '\0');
        if (extended.size() != qsizetype(length)) return standard;
        std::memcpy(extended.data() + offset, payload.constData() + kExtensionHead, size_t(part));
        filled += part;
    }
    // Parts may come in any order, since each is placed by its offset. A missing part leaves
    // filled short of the length, and a repeat on top of a full set overshoots it; either way the
    // standard packet is returned as it was.
    if (extended.isEmpty() || filled != extended.size()) return standard;
    Properties main, rest;
    if (!takeApart(standard, main) || !takeApart(extended, rest)) return standard;
    // emplace keeps the URI that the standard packet gave a prefix when both define it.
    for (const auto& [prefix, uri] : rest.namespaces)
        main.namespaces.emplace(prefix, uri);
    const QString attributes =
        main.attributes.isEmpty() ? QString() : QLatin1Char(' ') + main.attributes.join(' ');
    return wrapped(document(declarations(main) + attributes,
                            main.elements.join(QString()) + rest.elements.join(QString())));
}

} // namespace pellucor::codec::jpeg
