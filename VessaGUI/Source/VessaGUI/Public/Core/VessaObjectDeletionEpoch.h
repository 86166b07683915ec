#pragma once
// Kept raw pointers and change stamps.
//
// Hot paths (a widget's render canvas, a canvas's widgets) keep a raw pointer beside the weak
// reference it came from, together with the object-deletion epoch read when it was resolved.
// The epoch moves whenever any engine object is deleted (and whenever the UI tears a widget
// or a behaviour down), so an unchanged epoch proves the pointer still names the same live
// object and the weak reference need not be resolved again. While tracking has not started
// the epoch reads 0, which no holder trusts.
#include "CoreMinimal.h"

namespace VessaGUI
{
// The epoch while deletion tracking runs, 0 otherwise.
int64 GetObjectDeletionEpoch();
// Starts tracking (once) and returns the epoch.
int64 EnsureObjectDeletionTracking();
void BumpObjectDeletionEpoch();
// Ends tracking (module shut-down); the epoch moves on in every case.
void StopObjectDeletionTracking();
// With r.VessaUI.VerifyKeptPointers on, counts a kept pointer that disagrees with a fresh lookup.
void VerifyKeptPointer(const void* Kept, const void* Live, const TCHAR* Label);
int64 GetKeptPointerVerificationFailures();
bool IsVerifyingKeptPointers();
}

// Bumped whenever the render-layer structure or the set of transform listeners may have
// changed; per-widget caches stamped with an older value are stale. Starts at 1.
int64 GetVessaChangeCounter();
void VessaBumpChangeCounter();
