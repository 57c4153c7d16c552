/*
 * Offers the two annotation flags and turns the choice into a set of slots that a query can filter
 * by. FileAnnotations maps the identity keys of the annotations file to slots of the loaded
 * buffer, and AnnotatedQuery looks its entries up by those slots. Both sides therefore have to
 * number slots alike, from 0 at the first record after the header.
 */
#include "cli/cli_annotations.h"

#include <CLI/CLI.hpp>

#include "core/archive/event_archive.h"
#include "core/events/event_file_header.h"
#include "core/events/identity_key.h"
#include "core/events/ring_walk.h"
#include "core/session/annotation_file.h"

void AddAnnotationOptions(CLI::App& command, CCliQuery& query) {
    command.add_flag("--bookmarked", query.bookmarked,
                     "Only the events bookmarked in the desktop program (F2), e.g. show "
                     "plant.bin --bookmarked");
    command.add_flag("--unacknowledged", query.unacknowledged,
                     "Only the Fatal and Error events nobody has acknowledged in the desktop "
                     "program, e.g. show --archive plant.db --unacknowledged");
}

CSlotAnnotations FileAnnotations(const CEventBuffer& buffer, const std::string& annotationsFile) {
    CSlotAnnotations annotations;
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (annotationsFile.empty() || !header || !header->IsSupportedVersion()) {
        return annotations;
    }
    CAnnotationFile file(annotationsFile);
    // A file that cannot be read holds nothing the output could show.
    if (!file.Load()) {
        return annotations;
    }
    const std::map<std::string, CEventAnnotation>& kept = file.Of(StationNameOf(buffer));
    if (kept.empty()) {
        return annotations;
    }
    std::vector<std::string> keys;
    for (const auto& [key, annotation] : kept) {
        keys.push_back(key);
    }
    // The lookup with at() relies on getting back only keys that were handed in.
    for (const auto& [key, slot] : SlotsOfIdentityKeys(buffer, header->IsWrapped(), keys)) {
        annotations.Set(slot, kept.at(key));
    }
    return annotations;
}

CQuery AnnotatedQuery(const CQuery& query, const CCliQuery& choice, const CEventBuffer& buffer,
                      const CSlotAnnotations& annotations) {
    if (!choice.bookmarked && !choice.unacknowledged) {
        return query;
    }
    // Slots the walk doesn't visit stay false, so an unsupported header leaves a query that
    // matches nothing.
    auto slots = std::make_shared<std::vector<bool>>(buffer.GetLength() / kSlotSize, false);
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (header && header->IsSupportedVersion()) {
        VisitRingEntries(buffer, header->IsWrapped(), [&](const CEventRecord& record) {
            // Positions count bytes from the header on: a record at 3 * kSlotSize is slot 2.
            const uint64_t slot = record.GetPosition() / kSlotSize - 1;
            const CEventAnnotation* annotation = annotations.Find(static_cast<uint32_t>(slot));
            const bool bookmarked = annotation != nullptr && annotation->bookmark;
            // An entry without any annotation still counts as open if its priority can be
            // acknowledged. With both flags given an entry has to meet both: a bookmarked Error
            // already acknowledged is left out.
            const bool open = IsAcknowledgeable(static_cast<int>(record.PriorityCode())) &&
                              (annotation == nullptr || !annotation->acknowledged);
            (*slots)[slot] = (!choice.bookmarked || bookmarked) && (!choice.unacknowledged || open);
        });
    }
    CQuery narrowed = query;
    narrowed.slots = std::move(slots);
    return narrowed;
}
