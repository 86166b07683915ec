/*
 * Plays a list of frames against a clock. Play starts an update tweener whose steps reach
 * AdvanceClock, which turns the elapsed seconds into a frame index and hands it to
 * OnUpdateAnimation. The sprite player at the end supplies the frames, the duration and the
 * drawing, by setting a sprite on the widget's visual. CachedDuration holds the length of the
 * running pass, so it has to be taken again when the frame list changes during play.
 */
#include "Library/VessaImageSequencePlayer.h"

#include "Core/VessaWidget.h"
#include "Library/VessaNumericConversion.h"
#include "VessaCallTweeners.h"
#include "VessaTweenBPLibrary.h"
#include "Visuals/VessaSpriteBase.h"

#include <cmath>

namespace
{
constexpr float MinFps = 1e-4f;
}

void UVessaImageSequencePlayer::ClampFps()
{
	// Written as a negated comparison so that NaN is caught too; a plain "Fps <= MinFps" would let
	// it through. Later divisions by Fps rely on this floor.
	if (!(Fps > MinFps)) Fps = MinFps;
}

void UVessaImageSequencePlayer::SetFps(float value)
{
	Fps = value > MinFps ? value : MinFps;
}

void UVessaImageSequencePlayer::Play()
{
	ClampFps();
	if (!CanPlay()) return;
	// Calling Play on a running sequence skips the setup and only lifts the pause below.
	if (!bPlaying)
	{
		bPlaying = true;
		ElapsedTime = 0.f;
		CachedDuration = GetDuration();
		OnPrepareAnimation();
		UVessaTweenerUpdate* Update = UVessaTweenBPLibrary::CreateUpdateTweener(this);
		if (Update)
		{
			TWeakObjectPtr<UVessaImageSequencePlayer> WeakThis(this);
			Update->onUpdateDelegate.AddLambda([WeakThis](float Step) {
				if (UVessaImageSequencePlayer* Self = WeakThis.Get()) Self->AdvanceClock(Step);
			});
			// The clock may be killed from outside (every tween of the world or of this target):
			// the sequence has then stopped, and Play must be able to start it again.
			TWeakObjectPtr<UVessaTweener> WeakUpdate(Update);
			Update->onKillDelegate.AddLambda([WeakThis, WeakUpdate]() {
				UVessaImageSequencePlayer* Self = WeakThis.Get();
				// An older clock may die after a newer one has taken its place; only the death of
				// the current one may end playback.
				if (!Self || Self->Tweener != WeakUpdate) return;
				Self->bPlaying = false;
				Self->Tweener.Reset();
			});
			Tweener = Update;
			Update->SetAffectByGamePause(bAffectByGamePause);
			Update->SetAffectByTimeDilation(bAffectByTimeDilation);
			AdvanceClock(0.f);
		}
		else if (bLoop)
		{
			AdvanceClock(0.f);
		}
		else
		{
			// Without a clock a single pass is over at once: show its last frame.
			ElapsedTime = CachedDuration;
			// Rounding to nearest absorbs float error: a product of 4.9999995 counts as 5 frames,
			// so index 4 is shown.
			const int32 Frames = VessaTruncToInt32Saturated(std::floor(double(CachedDuration * Fps) + 0.5));
			OnUpdateAnimation(FMath::Max(Frames - 1, 0));
			Stop();
		}
	}
	bPaused = false;
}

void UVessaImageSequencePlayer::Stop()
{
	if (!bPlaying) return;
	// Lowered before the kill, so a Stop re-entered from the kill returns at once.
	bPlaying = false;
	UVessaTweenBPLibrary::KillIfIsTweening(this, Tweener.Get(), false);
	Tweener.Reset();
}

void UVessaImageSequencePlayer::AdvanceClock(float DeltaTime)
{
	ClampFps();
	if (bPaused) return;
	ElapsedTime += DeltaTime;
	if (ElapsedTime > CachedDuration)
	{
		if (!bLoop)
		{
			Stop();
			return;
		}
		// The overshoot carries into the next pass: with a duration of 1.0, an elapsed 1.03 goes
		// on from 0.03.
		ElapsedTime -= CachedDuration;
	}
	OnUpdateAnimation(VessaTruncToInt32Saturated(ElapsedTime * Fps));
}

void UVessaImageSequencePlayer::SeekFrame(int32 frameNumber)
{
	ClampFps();
	// The time is derived from the frame so that a running clock continues from there: frame 12 at
	// 24 fps gives 0.5 s.
	ElapsedTime = float(frameNumber) / Fps;
	if (!CanPlay()) return;
	CachedDuration = GetDuration();
	OnPrepareAnimation();
	OnUpdateAnimation(frameNumber);
}

void UVessaImageSequencePlayer::SeekTime(float time)
{
	ElapsedTime = time;
	ClampFps();
	if (!CanPlay()) return;
	CachedDuration = GetDuration();
	OnPrepareAnimation();
	OnUpdateAnimation(VessaTruncToInt32Saturated(Fps * ElapsedTime));
}

void UVessaImageSequencePlayer::Awake()
{
	Super::Awake();
	if (bPlayOnStart) Play();
}

void UVessaImageSequencePlayer::OnDestroy()
{
	Super::OnDestroy();
	Stop();
}

// Sprite player ------------------------------------------------------------------------------

UVessaSpriteBase* UUISpriteSequencePlayer::ResolveSprite()
{
	UVessaWidget* Widget = GetWidget();
	UVessaSpriteBase* Visual = Widget ? Cast<UVessaSpriteBase>(Widget->GetVisual()) : nullptr;
	// Looked up afresh on each call, so a visual replaced during play is picked up.
	Sprite = Visual;
	return Visual;
}

void UUISpriteSequencePlayer::SetSpriteSequence(const TArray<UVessaUISpriteData_BaseObject*>& value)
{
	SpriteSequence = value;
	if (!bPlaying) return;
	if (SpriteSequence.IsEmpty())
	{
		Stop();
	}
	else
	{
		CachedDuration = GetDuration();
	}
}

bool UUISpriteSequencePlayer::CanPlay()
{
	return IsValid(ResolveSprite()) && !SpriteSequence.IsEmpty();
}

void UUISpriteSequencePlayer::OnUpdateAnimation(int32 Frame)
{
	UVessaSpriteBase* Visual = ResolveSprite();
	if (SpriteSequence.IsEmpty() || !IsValid(Visual)) return;
	// The clamp is needed at the very end of a pass: 10 frames at 10 fps with exactly 1.0 s
	// elapsed give index 10, drawn as 9.
	Visual->SetSprite(SpriteSequence[FMath::Clamp(Frame, 0, SpriteSequence.Num() - 1)], bSnapSpriteSize);
}

float UUISpriteSequencePlayer::GetDuration() const
{
	// Being const, this cannot call ClampFps and applies the floor itself.
	return float(SpriteSequence.Num()) / FMath::Max(Fps, MinFps);
}
