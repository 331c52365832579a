/*
 * Counts entries per thread, so one thread's calls never change another's depth.
 */
#include "platform/apartment.h"

namespace velunar::platform {
namespace {

thread_local int depth = 0;

}  // namespace

void EnterApartment() {
  ++depth;
}

void LeaveApartment() {
  --depth;
}

int ApartmentDepth() {
  return depth;
}

}  // namespace velunar::platform
