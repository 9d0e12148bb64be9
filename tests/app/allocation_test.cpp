// Memory in the passes: nothing allocated per pass, segment or poll, and a
// count's arrays gone before the next count's are made. Its own binary, as
// it replaces the global operator new to count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/polyline.h"
#include "services/random.h"
#include "services/screen.h"
#include "tests/support/machine_fixture.h"

namespace {

std::size_t allocations = 0;
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

// Each block carries its size in front, so delete can count it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  ++allocations;
  live_bytes += size;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return block + kHeader;
}

void counted_delete(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  live_bytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer) noexcept { counted_delete(pointer); }
void operator delete[](void* pointer) noexcept { counted_delete(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { counted_delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { counted_delete(pointer); }

namespace polvane {
namespace {

TEST(Memory, PassesAndPollsAllocateNothing) {
  testing::TestMachine test;
  test.open();
  set_colour(*test.machine, 11);
  seed_random(*test.machine, 36000.5);
  Polyline polyline;
  build(*test.machine, polyline, 2000);
  draw_all(*test.machine, polyline);
  const std::size_t before = allocations;
  for (int pass = 0; pass < 20; ++pass) {
    smoothing_pass(*test.machine, polyline);
    EXPECT_TRUE(poll_key(*test.machine).empty());
  }
  EXPECT_EQ(allocations, before);
}

TEST(Memory, TheLastCountsArraysGoBeforeTheNextOnesCome) {
  testing::TestMachine test;
  test.open();
  Polyline polyline;
  build(*test.machine, polyline, 20'000);
  const std::size_t live_with_first = live_bytes;
  ASSERT_GE(live_with_first, 2 * 20'001 * sizeof(std::int16_t));  // the counting sees the arrays
  peak_bytes = live_bytes;
  build(*test.machine, polyline, 20'000);
  EXPECT_LE(peak_bytes, live_with_first);
  EXPECT_EQ(live_bytes, live_with_first);
}

}  // namespace
}  // namespace polvane
