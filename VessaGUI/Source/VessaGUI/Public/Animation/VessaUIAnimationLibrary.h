#pragma once
// Script helpers on animation handles.
#include "CoreMinimal.h"
#include "Animation/VessaWidgetAnimationPlayer.h"
#include "Kismet/BlueprintFunctionLibrary.h"

class UVessaUIAnimationLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIAnimationLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Same player object and same serial; liveness is not looked at.
	UFUNCTION(EqualAnimationHandles, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool EqualAnimationHandles(const FVessaUIAnimationHandle& A, const FVessaUIAnimationHandle& B);
	// The handle names an instance its player's component is running now.
	UFUNCTION(IsAnimationHandleValid, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsAnimationHandleValid(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(GetAnimationFromHandle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static UMovieSceneSequence* GetAnimationFromHandle(const FVessaUIAnimationHandle& Handle);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
