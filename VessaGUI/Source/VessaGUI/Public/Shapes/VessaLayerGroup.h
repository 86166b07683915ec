#pragma once
// A widget's layer group: makes the subtree one compositing group, drawn into its own render
// layer and combined with what lies below by the group's blend mode, opacity and mask. A group
// that needs none of that passes its children through unchanged.
#include "CoreMinimal.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidgetTypes.h"
#include "VessaUIBlendMode.h"

class UVessaCanvas;
class UTexture;

UENUM(EVessaLayerGroupIsolation, uint8, VessaGUI, PassThrough = 0, Isolated = 1)

// What a group hands the render layer the canvas makes for it.
struct FVessaLayerGroupRenderParams
{
	int32 BlendMode = 0;
	float Opacity = 1.f;
	int32 MaskRow = 0;
	TArray<TWeakObjectPtr<UTexture>> Textures;
};

class UVessaLayerGroup : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaLayerGroup, UVessaUIBehaviour, VessaGUI)

public:
	UVessaLayerGroup();

	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "Value")
	void SetEnabled(bool Value);
	UFUNCTION(GetIsolation, FUNC_BlueprintCallable)
	EVessaLayerGroupIsolation GetIsolation() const { return Isolation; }
	UFUNCTION(SetIsolation, FUNC_BlueprintCallable, "Value")
	void SetIsolation(EVessaLayerGroupIsolation Value);
	UFUNCTION(GetGroupOpacity, FUNC_BlueprintCallable)
	float GetGroupOpacity() const { return GroupOpacity; }
	UFUNCTION(SetGroupOpacity, FUNC_BlueprintCallable, "Value")
	void SetGroupOpacity(float Value);
	UFUNCTION(GetGroupBlendMode, FUNC_BlueprintCallable)
	EVessaUIBlendMode GetGroupBlendMode() const { return GroupBlendMode; }
	UFUNCTION(SetGroupBlendMode, FUNC_BlueprintCallable, "Value")
	void SetGroupBlendMode(EVessaUIBlendMode Value);
	UFUNCTION(GetGroupMask, FUNC_BlueprintCallable)
	FVessaClipMask GetGroupMask() const { return GroupMask; }
	// Copies every field and refreshes, whether or not anything changed.
	UFUNCTION(SetGroupMask, FUNC_BlueprintCallable, "Value")
	void SetGroupMask(const FVessaClipMask& Value);
	// Needs a render layer of its own: isolated, translucent, blended or masked.
	UFUNCTION(IsIsolated, FUNC_BlueprintCallable)
	bool IsIsolated() const;

	bool GetCachedIsolated() const { return bCachedIsolated; }
	// Fills the group's part of its render layer's parameters.
	void FillRenderLayerParams(FVessaLayerGroupRenderParams& Params, UVessaCanvas* Canvas);
	// Gives a held mask entry back to the canvas that made it.
	void ReleaseMaskEntry();
	bool HasMaskEntry() const { return MaskEntry.IsValid(); }
	const TSharedPtr<FVessaClipNode>& GetMaskEntry() const { return MaskEntry; }
	// The mask as the clip rows read it, by reference for the row writer.
	const FVessaClipMask& GetGroupMaskInEffect() const { return GroupMask; }

	void OnRegister() override;
	void OnUnregister() override;

protected:
	void Refresh();
	void RequestFullUpdate(bool bRebuildDrawCalls);

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(Isolation, CPF_Edit)
	EVessaLayerGroupIsolation Isolation = EVessaLayerGroupIsolation::PassThrough;
	UPROPERTY(GroupOpacity, CPF_Edit)
	float GroupOpacity = 1.f;
	UPROPERTY(GroupBlendMode, CPF_Edit)
	EVessaUIBlendMode GroupBlendMode = EVessaUIBlendMode::Alpha;
	UPROPERTY(GroupMask, CPF_Edit)
	FVessaClipMask GroupMask;

	// The entry the root canvas keeps for this group's mask: a clip-data row of its own and the
	// mask's two textures.
	TSharedPtr<FVessaClipNode> MaskEntry;
	TWeakObjectPtr<UVessaCanvas> MaskEntryCanvas;
	bool bCachedIsolated = false;
};
