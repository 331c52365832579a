#pragma once

namespace velunar::platform {

// Stands in for the calling thread's COM apartment: a per-thread count of entries that
// each object using the regex engine makes once and leaves once.
void EnterApartment();
void LeaveApartment();

// Entries the calling thread has made and not yet left.
int ApartmentDepth();

}  // namespace velunar::platform
