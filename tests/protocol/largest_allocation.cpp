/*
 * Replaces the global operator new and delete so LargestAllocation can record the biggest request
 * made on its thread while an instance lives. The constructor resets the maximum and turns
 * watching on, the destructor turns it off, and bytes reads the maximum. Both variables are
 * thread_local, so allocations on other threads are neither counted nor reset.
 */
#include "largest_allocation.h"

#include <cstdlib>
#include <new>

// This binary's operator new and delete go through malloc and free, so that the largest block
// asked for can be seen.

namespace {

thread_local bool watching = false;
thread_local std::size_t largest = 0;

void* Allocate(std::size_t size) {
  if (watching && size > largest) largest = size;
  // malloc(0) may return null, so a zero-size request asks for one byte and a null result can only
  // mean out of memory.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The nothrow forms turn bad_alloc into a null return.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
// Every new form uses malloc, so each delete form frees with free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace protocol::testing {

LargestAllocation::LargestAllocation() {
  largest = 0;
  watching = true;
}

LargestAllocation::~LargestAllocation() { watching = false; }

std::size_t LargestAllocation::bytes() const { return largest; }

}  // namespace protocol::testing
