#pragma once
// Plays the cells of a sprite sheet (a texture cut into a grid of equal frames) on the widget's
// texture visual by moving its UV rectangle, row by row from the top-left cell. Frames past the
// last cell stay on the last row rather than wrapping.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Library/VessaImageSequencePlayer.h"
#include "UObject/WeakObjectPtr.h"

class UVessaTexture;

class UUISpriteSheetTexturePlayer : public UVessaImageSequencePlayer
{
	UCLASS_BODY(UUISpriteSheetTexturePlayer, UVessaImageSequencePlayer, VessaGUIExtensions)

public:
	UFUNCTION(GetWidthCount, FUNC_BlueprintCallable)
	int32 GetWidthCount() const { return WidthCount; }
	// A count below 1 stops playback.
	UFUNCTION(SetWidthCount, FUNC_BlueprintCallable, "value")
	void SetWidthCount(int32 value);
	UFUNCTION(GetHeightCount, FUNC_BlueprintCallable)
	int32 GetHeightCount() const { return HeightCount; }
	UFUNCTION(SetHeightCount, FUNC_BlueprintCallable, "value")
	void SetHeightCount(int32 value);

	bool CanPlay() override;
	void OnPrepareAnimation() override;
	void OnUpdateAnimation(int32 Frame) override;
	float GetDuration() const override;

protected:
	UVessaTexture* ResolveTexture();
	void OnCountChanged();

	// The widget's texture visual, found again before each frame.
	TWeakObjectPtr<UVessaTexture> Texture;
	UPROPERTY(WidthCount, CPF_Edit | CPF_Protected)
	int32 WidthCount = 8;
	UPROPERTY(HeightCount, CPF_Edit | CPF_Protected)
	int32 HeightCount = 8;

	// One cell in UV units.
	float CellWidth = 0.125f;
	float CellHeight = 0.125f;
};
