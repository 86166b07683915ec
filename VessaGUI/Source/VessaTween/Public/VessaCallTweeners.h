#pragma once
// Tweeners without a value: timed callbacks (callback and virtual), a count of engine frames,
// and a per-frame update that runs until it is killed.
#include "CoreMinimal.h"
#include "VessaTweener.h"

// A timed callback; sequences accept it as a child.
class VESSATWEEN_API UVessaTweenerCallback : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerCallback, UVessaTweener, VessaTween)

public:
	void OnStartGetValue() override {}
	void TweenAndApplyValue(float) override {}
	void SetValueForIncremental() override {}
	void SetOriginValueForRestart() override {}
};

// A tween that only reports progress; sequences refuse it.
class VESSATWEEN_API UVessaTweenerVirtual : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerVirtual, UVessaTweener, VessaTween)

public:
	void OnStartGetValue() override {}
	void TweenAndApplyValue(float) override {}
	void SetValueForIncremental() override {}
	void SetOriginValueForRestart() override {}
};

// Completes a number of engine frames after it was made. Delay, time scale, dilation and
// loops play no part.
class VESSATWEEN_API UVessaTweenerFrame : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerFrame, UVessaTweener, VessaTween)

public:
	uint32 startFrame = 0;
	uint32 endFrame = 0;

	UVessaTweener* SetDelay(float) override { return this; }
	UVessaTweener* SetLoop(EVessaTweenLoop, int32) override { return this; }
	bool Advance(float dilatedDeltaTime, float realDeltaTime) override;
	void OnStartGetValue() override {}
	void TweenAndApplyValue(float) override {}
	void SetValueForIncremental() override {}
	void SetOriginValueForRestart() override;
	// Whether the frame number has reached the end frame. Compared as a signed distance from
	// the start so that a count running across the 32-bit wrap still waits its frames.
	bool IsDue(uint32 Now) const;
};

// Reports every frame's scaled delta (seconds, not a progress) until killed.
class VESSATWEEN_API UVessaTweenerUpdate : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerUpdate, UVessaTweener, VessaTween)

public:
	UVessaTweener* SetDelay(float) override { return this; }
	UVessaTweener* SetLoop(EVessaTweenLoop, int32) override { return this; }
	bool Advance(float dilatedDeltaTime, float realDeltaTime) override;
	void OnStartGetValue() override {}
	void TweenAndApplyValue(float) override {}
	void SetValueForIncremental() override {}
	void SetOriginValueForRestart() override {}
};
