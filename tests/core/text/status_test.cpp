#include "core/text/status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Result, HoldsTheValueOrTheFailure) {
    const CResult<std::string> done(std::string("bytes"));
    ASSERT_TRUE(done.IsOk());
    EXPECT_EQ(done.Value(), "bytes");
    EXPECT_EQ(done.Kind(), EStatusKind::kOk);

    const CResult<std::string> failed(CStatus::Fail(EStatusKind::kReadFailed, "Cannot read"));
    EXPECT_FALSE(failed.IsOk());
    EXPECT_EQ(failed.Kind(), EStatusKind::kReadFailed);
    EXPECT_EQ(failed.Message().text, "Cannot read");
}

#if !defined(NDEBUG)
// The debug and sanitizer builds stop at a value asked of a failure, which
// an optimized build would hand out as whatever lies in its place.
TEST(ResultDeathTest, AFailureHandsOutNoValue) {
    const CResult<std::string> failed(CStatus::Fail(EStatusKind::kNoData, "nothing"));
    EXPECT_DEATH(static_cast<void>(failed.Value().size()), "IsOk");
    EXPECT_DEATH(static_cast<void>(failed->size()), "IsOk");
    CResult<std::string> moved(CStatus::Fail(EStatusKind::kNoData, "nothing"));
    EXPECT_DEATH(static_cast<void>(std::move(moved).Value()), "IsOk");
}
#endif

}  // namespace
