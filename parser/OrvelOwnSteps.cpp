// Whether this document recognizes and splits heads, reads element content and
// decodes entities with the steps of COrvelDocument1 itself. Then the driver
// may take heads and text values where they stand in the input, since no
// derived class waits for the calls in between.
#include <typeinfo>

#include "OrvelDocument1.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC converts a bound member function (this->*&C::Step) to the function that a
// virtual call on this object reaches, and the member constant (&C::Step) to
// the class's own function: the two differ where a derived class replaced it.
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#define ORVEL_IS_OWN_STEP(Step) ((void*)(this->*(&COrvelDocument1::Step)) == (void*)(&COrvelDocument1::Step))

bool COrvelDocument1::HasOwnReadSteps() {
    return ORVEL_IS_OWN_STEP(GetTagName) && ORVEL_IS_OWN_STEP(StartTagHeadCheck) &&
           ORVEL_IS_OWN_STEP(StartTagTermCheck) && ORVEL_IS_OWN_STEP(GetTagValue) &&
           ORVEL_IS_OWN_STEP(ReplacePredefinedEntities);
}
#else
// Elsewhere only the class itself is known to use its own steps.
bool COrvelDocument1::HasOwnReadSteps() {
    return typeid(*this) == typeid(COrvelDocument1);
}
#endif
