#pragma once
// A stamp the tween ticks watch to know when a walk over only one tick type's tweens still sees
// all it must: it moves whenever a listed tweener is killed, retired or given another tick type,
// the changes after which a tick of any type has to look at every listed tweener again, and
// whenever a tick type's run of tweeners moves to larger storage. It moves
// the object validity serial too, which a tick's lean loop reads after every step anyway: one
// stamp read there instead of two is worth more than the look at the objects after such a change.
#include "CoreMinimal.h"
#include "UObject/ObjectValiditySerial.h"

namespace VessaTweenTickWatch
{
// Hidden: only this library reads it, and a tick reads it as one load rather than two.
extern __attribute__((visibility("hidden"))) uint64 Serial;
// Moves with Serial when the change is a new tick type: the per-type lists need making again.
extern uint64 TypeSerial;
inline void NoteChange()
{
	++Serial;
	UE::CoreUObject::NoteObjectValidityChange();
}
inline void NoteTypeChange()
{
	NoteChange();
	++TypeSerial;
}
}
