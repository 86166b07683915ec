#pragma once
// Flip-book players for UI images: a behaviour that keeps a play clock driven by an update
// tweener (so game pause and time dilation apply as to other tweens) and shows frame n through
// its subclass. The sprite player shows a list of sprites on the widget's sprite visual.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "UObject/WeakObjectPtr.h"

class UVessaSpriteBase;
class UVessaTweener;
class UVessaUISpriteData_BaseObject;

class VESSAGUI_API UVessaImageSequencePlayer : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaImageSequencePlayer, UVessaUIBehaviour, VessaGUI, CLASS_Abstract)

public:
	// Starts from frame 0, or resumes a paused player.
	UFUNCTION(Play, FUNC_BlueprintCallable)
	void Play();
	// The clock stops; the frame shown stays.
	UFUNCTION(Pause, FUNC_BlueprintCallable)
	void Pause() { bPaused = true; }
	UFUNCTION(Stop, FUNC_BlueprintCallable)
	void Stop();
	// Show a frame or the frame at a time without starting playback.
	UFUNCTION(SeekFrame, FUNC_BlueprintCallable, "frameNumber")
	void SeekFrame(int32 frameNumber);
	UFUNCTION(SeekTime, FUNC_BlueprintCallable, "time")
	void SeekTime(float time);
	UFUNCTION(SetFps, FUNC_BlueprintCallable, "value")
	void SetFps(float value);
	UFUNCTION(GetFps, FUNC_BlueprintCallable)
	float GetFps() const { return Fps; }
	UFUNCTION(SetLoop, FUNC_BlueprintCallable, "value")
	void SetLoop(bool value) { bLoop = value; }
	UFUNCTION(GetLoop, FUNC_BlueprintCallable)
	bool GetLoop() const { return bLoop; }
	UFUNCTION(GetIsPlaying, FUNC_BlueprintCallable)
	bool GetIsPlaying() const { return bPlaying && !bPaused; }

	float GetElapsedTime() const { return ElapsedTime; }
	float GetCachedDuration() const { return CachedDuration; }

	// Own virtual operations, in slot order.
	// Whether there is something to play; subclasses also find what they show here.
	virtual bool CanPlay() { return true; }
	// Called once the duration of a pass is known.
	virtual void OnPrepareAnimation() {}
	virtual void OnUpdateAnimation(int32 Frame) PURE_VIRTUAL(UVessaUIImageSequencePlayer::OnUpdateAnimation, (void)Frame;);
	// The length of one pass in seconds.
	UFUNCTION(GetDuration, FUNC_BlueprintCallable)
	virtual float GetDuration() const PURE_VIRTUAL(UVessaGUIImageSequencePlayer::GetDuration, return 0.f;);

protected:
	void Awake() override;
	void OnDestroy() override;
	// One step of the clock; past the end it wraps once or stops.
	void AdvanceClock(float DeltaTime);
	void ClampFps();

	UPROPERTY(Fps, CPF_Edit | CPF_Protected)
	float Fps = 24.f;
	UPROPERTY(bLoop, CPF_Edit | CPF_Protected)
	bool bLoop = true;
	UPROPERTY(bPlayOnStart, CPF_Edit | CPF_Protected)
	bool bPlayOnStart = true;
	UPROPERTY(bAffectByGamePause, CPF_Edit | CPF_Protected)
	bool bAffectByGamePause = false;
	UPROPERTY(bAffectByTimeDilation, CPF_Edit | CPF_Protected)
	bool bAffectByTimeDilation = false;

	bool bPlaying = false;
	TWeakObjectPtr<UVessaTweener> Tweener;
	float ElapsedTime = 0.f;
	float CachedDuration = 1.f;
	bool bPaused = false;
};

class VESSAGUI_API UUISpriteSequencePlayer : public UVessaImageSequencePlayer
{
	UCLASS_BODY(UUISpriteSequencePlayer, UVessaImageSequencePlayer, VessaGUI)

public:
	UFUNCTION(SetSpriteSequence, FUNC_BlueprintCallable, "value")
	void SetSpriteSequence(const TArray<UVessaUISpriteData_BaseObject*>& value);
	UFUNCTION(GetSpriteSequence, FUNC_BlueprintCallable)
	TArray<UVessaUISpriteData_BaseObject*> GetSpriteSequence() const { return SpriteSequence; }
	UFUNCTION(SetSnapSpriteSize, FUNC_BlueprintCallable, "value")
	void SetSnapSpriteSize(bool value) { bSnapSpriteSize = value; }
	UFUNCTION(GetSnapSpriteSize, FUNC_BlueprintCallable)
	bool GetSnapSpriteSize() const { return bSnapSpriteSize; }

	bool CanPlay() override;
	void OnUpdateAnimation(int32 Frame) override;
	float GetDuration() const override;

protected:
	UVessaSpriteBase* ResolveSprite();

	// The widget's sprite visual, found again before each frame.
	TWeakObjectPtr<UVessaSpriteBase> Sprite;
	UPROPERTY(SpriteSequence, CPF_Edit | CPF_Protected)
	TArray<UVessaUISpriteData_BaseObject*> SpriteSequence;
	UPROPERTY(bSnapSpriteSize, CPF_Edit | CPF_Protected)
	bool bSnapSpriteSize = true;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Assets/VessaUISpriteData_BaseObject.h"
