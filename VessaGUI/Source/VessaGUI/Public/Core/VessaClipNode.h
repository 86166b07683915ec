#pragma once
// A clip node is one link of a widget's clip chain on its canvas: the widget's own rectangle
// (and mask), the shape of the sibling drawn under it, or a layer group's mask. Descendants that
// inherit share their ancestor's node; the node owns a row of the canvas's clip data texture in
// which the whole chain from it upwards is written for the UI material.
#include "CoreMinimal.h"
#include "Core/VessaClipShape.h"
#include "Core/VessaWidgetTypes.h"
#include "Math/Matrix.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class UTexture;
class UVessaWidget;
class UVessaUIDataAsTexture;

struct VESSAGUI_API FVessaClipNode
{
	enum EKind : uint8
	{
		KindRect = 0,
		KindUnderlay = 1,
		KindLayerGroup = 2,
	};
	enum EDiagnostic : uint32
	{
		DiagnosticUnderlayWithoutShape = 1u << 0,
		DiagnosticTextureWithoutSlot = 1u << 1,
		DiagnosticMaskNotReadable = 1u << 2,
		DiagnosticChainTooDeep = 1u << 3,
	};

	// Takes a row of the data texture for the node's lifetime.
	FVessaClipNode(uint8 InKind, UVessaWidget* InOwner, UVessaUIDataAsTexture* InDataTexture, TSharedPtr<FVessaClipNode> InParent);
	~FVessaClipNode();
	// Gives the row back before the node dies, for a node whose widget is destroyed while
	// garbage still holds the node; the node then has no row.
	void ReleaseRow();
	FVessaClipNode(const FVessaClipNode&) = delete;
	FVessaClipNode& operator=(const FVessaClipNode&) = delete;

	TArray<uint8> LastRowBytes;
	TWeakObjectPtr<UTexture> MaskTextures[2];
	uint32 DiagnosticFlags = 0;
	int32 DataRowIndex = -1;
	uint8 Kind = KindRect;
	TWeakObjectPtr<UVessaWidget> Owner;
	TWeakObjectPtr<UVessaWidget> Underlay;
	TWeakObjectPtr<UVessaUIDataAsTexture> DataTexture;
	TSharedPtr<FVessaClipNode> Parent;
};

// One level of a clip chain, built per walk over the nodes.
struct FVessaClipLevel
{
	const FVessaClipNode* Node = nullptr;
	UVessaWidget* Widget = nullptr;
	// Level space (origin at the level's centre) to world.
	FMatrix Transform;
	FVector2f HalfSize = FVector2f(0.0f, 0.0f);
	// As the widget stores them: X bottom-right, Y top-right, Z top-left, W bottom-left.
	FVector4f CornerRadii = FVector4f(0.0f, 0.0f, 0.0f, 0.0f);
	const FVessaClipMask* Mask = nullptr;
	bool bHasShape = false;
	FVessaClipShape Shape;
	UTexture* Texture = nullptr;
	int32 TextureSlot = -1;
	float Alpha = 1.0f;
};
