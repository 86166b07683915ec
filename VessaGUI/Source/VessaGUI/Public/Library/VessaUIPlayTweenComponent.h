/*
 * Leaves timing, values and events to the tween object it holds, and decides only when that runs.
 */
#pragma once
// Plays one play tween on a widget, from the start when asked.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTweenComponent : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUIPlayTweenComponent, UVessaUIBehaviour, VessaGUI)

public:
	UFUNCTION(Play, FUNC_BlueprintCallable)
	void Play();
	UFUNCTION(Stop, FUNC_BlueprintCallable)
	void Stop();
	UFUNCTION(GetPlayTween, FUNC_BlueprintCallable)
	UVessaUIPlayTween* GetPlayTween() const { return PlayTween; }

	UPROPERTY(bPlayOnStart, CPF_Edit)
	bool bPlayOnStart = true;
	// Null until one is set; the base class is abstract, so the object is of a typed subclass,
	// such as the float tween.
	UPROPERTY(PlayTween, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaUIPlayTween> PlayTween;

protected:
	void Awake() override;
	void OnDestroy() override;
};
