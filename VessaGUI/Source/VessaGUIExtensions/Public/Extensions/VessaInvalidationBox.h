#pragma once
// Freezes the draw calls of its widget's canvas: while caching, the canvas keeps drawing what it
// built last and rebuilds once after each invalidation.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

class UVessaCanvas;

class UVessaInvalidationBox : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaInvalidationBox, UVessaUIBehaviour, VessaGUIExtensions)

public:
	UFUNCTION(GetCanCache, FUNC_BlueprintCallable)
	bool GetCanCache() const { return bCanCache; }
	UFUNCTION(SetCanCache, FUNC_BlueprintCallable, "value")
	void SetCanCache(bool value);
	// However often it is called before the next tick, the canvas rebuilds once.
	UFUNCTION(InvalidateCache, FUNC_BlueprintCallable)
	void InvalidateCache();
	UFUNCTION(GetCachedCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetCachedCanvas() const;

	void OnRegister() override;
	void OnUnregister() override;
	void Tick(float DeltaTime) override;

protected:
	void ResumeRebuilds();

	UPROPERTY(bCanCache, CPF_Edit | CPF_Protected)
	bool bCanCache = true;
	bool bInvalidated = true;
};
