/*
 * Hashes the load's whole length in one call; a build without QUELLON_HAVE_XXHASH returns nothing
 * for every load.
 */
#include "core/archive/load_digest.h"

#if defined(QUELLON_HAVE_XXHASH)
#include <xxhash.h>

#include <cstring>
#endif

std::optional<std::array<uint8_t, 16>> LoadDigestOf(const CEventBuffer& load) {
#if defined(QUELLON_HAVE_XXHASH)
    const XXH128_hash_t hash = XXH3_128bits(load.Data(), static_cast<size_t>(load.GetLength()));
    XXH128_canonical_t canonical;
    // The canonical form has the same byte order on every machine, so digests made on different
    // ones can be compared.
    XXH128_canonicalFromHash(&canonical, hash);
    std::array<uint8_t, 16> digest{};
    std::memcpy(digest.data(), canonical.digest, digest.size());
    return digest;
#else
    (void)load;
    return std::nullopt;
#endif
}
