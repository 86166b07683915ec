// What a script, a data-driven binding or an editor reaches of the user widget, the canvas, the
// sprite and rich-text assets and the settings: functions found by name with their parameter
// names and marks, a few of them called through ProcessEvent, and properties with their flags.
#include "Animation/VessaUISequence.h"
#include "Assets/VessaUISpriteData.h"
#include "Assets/VessaUIStaticSpriteAtlasData.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData.h"
#include "Core/VessaWidget.h"
#include "ScriptSurfaceTest.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace VessaGUICanvasScriptSurface
{
using ScriptSurface::FindOrFail;
using ScriptSurface::ScriptReadOnly;

// Each row names a class, a function, its parameters in order, the flags the function should carry
// and the flags it should lack. SetRenderMode, for example, has to be callable but not pure, while
// GetDrawCallCount has to be callable, pure and const. A row ending in FUNC_None rules no flag
// out.
TEST(VessaGUIScriptSurfaceCanvas, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Callable = FUNC_BlueprintCallable;
	// A pure function is also callable from Blueprint, so both bits are asked for together. The
	// rows that rule out FUNC_BlueprintPure separate a plain callable function from a pure one.
	const EFunctionFlags Pure = FUNC_BlueprintCallable | FUNC_BlueprintPure;
	const EFunctionFlags PureConst = Pure | FUNC_Const;
	const EFunctionFlags StaticCall = FUNC_BlueprintCallable | FUNC_Static;
	UClass* Canvas = UVessaCanvas::StaticClass();
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaUserWidget::StaticClass(), "GetNativeSlotNames", {}, Callable | FUNC_Const, FUNC_None},
		{UVessaUserWidget::StaticClass(), "GetDefaultSlotName", {}, Callable | FUNC_Const, FUNC_None},
		{Canvas, "SetRenderMode", {"Value"}, Callable, FUNC_BlueprintPure},
		{Canvas, "GetRenderMode", {}, Callable | FUNC_Const, FUNC_None},
		{Canvas, "GetRootCanvas", {}, Callable, FUNC_BlueprintPure},
		{Canvas, "IsRootCanvas", {}, Callable, FUNC_BlueprintPure},
		{Canvas, "GetActualRenderMode", {}, Callable, FUNC_None},
		{Canvas, "GetActualRenderTarget", {}, Callable, FUNC_None},
		{Canvas, "GetActualRequireNormalAndTangent", {}, Callable, FUNC_None},
		{Canvas, "GetEnableDepthTest", {}, Callable | FUNC_Const, FUNC_None},
		{Canvas, "GetDrawCallCount", {}, PureConst, FUNC_None},
		{Canvas, "GetDrawCallRebuildSuspended", {}, PureConst, FUNC_None},
		{Canvas, "SetOverrideProjectionMatrix", {"Override", "Value"}, Callable, FUNC_Static},
		{Canvas, "ProjectWorldToScreenWithViewProjectionMatrix", {"InViewProjectionMatrix", "InViewportSize", "InPosition", "OutPosition2D"}, StaticCall | FUNC_HasOutParms, FUNC_None},
		{Canvas, "BuildViewProjectionMatrixForPlayerCamera", {"Player", "PlayerCamera", "OutViewProjectionMatrix"}, StaticCall | FUNC_HasOutParms, FUNC_None},
		{UVessaUISpriteData_BaseObject::StaticClass(), "GetAtlasTexture", {}, Callable, FUNC_BlueprintPure},
		{UVessaUISpriteData_BaseObject::StaticClass(), "GetSpriteInfo", {}, Callable, FUNC_BlueprintPure},
		{UVessaUISpriteData_BaseObject::StaticClass(), "IsIndividual", {}, PureConst, FUNC_None},
		{UVessaUISpriteData_BaseObject::StaticClass(), "ReadPixel", {"InUV", "OutPixel"}, Callable | FUNC_HasOutParms, FUNC_BlueprintPure},
		{UVessaUISpriteData::StaticClass(), "GetSpriteTexture", {}, PureConst, FUNC_None},
		{UVessaUISpriteData::StaticClass(), "GetPackingTag", {}, PureConst, FUNC_None},
		{UVessaUISpriteData::StaticClass(), "HavePackingTag", {}, PureConst, FUNC_None},
		{UVessaUIStaticSpriteAtlasData::StaticClass(), "GetAtlasTexture", {"Index"}, Callable, FUNC_BlueprintPure},
		{UVessaUIStaticSpriteAtlasData::StaticClass(), "ReadPixel", {"InTextureIndex", "InUV", "OutPixel"}, Callable | FUNC_HasOutParms, FUNC_BlueprintPure},
		{UVessaUIRichTextImageData::StaticClass(), "GetImageMap", {}, PureConst, FUNC_None},
		{UVessaUIRichTextImageData::StaticClass(), "GetMutableImageMap", {}, Callable, FUNC_BlueprintPure},
		{UVessaUIRichTextImageData::StaticClass(), "SetImageMap", {"value"}, Callable, FUNC_BlueprintPure},
		{UVessaUIRichTextCustomStyleData::StaticClass(), "GetDataMap", {}, PureConst, FUNC_None},
		{UVessaUIRichTextCustomStyleData::StaticClass(), "SetDataMap", {"InDataMap"}, Callable, FUNC_BlueprintPure},
		{UVessaUIManagerWorldSubsystem::StaticClass(), "RegisterVessaUICultureChangedEvent", {"InItem"}, StaticCall, FUNC_None},
		{UVessaUIManagerWorldSubsystem::StaticClass(), "UnregisterVessaUICultureChangedEvent", {"InItem"}, StaticCall, FUNC_None},
	};
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
	// The map travels as a map of its reflected item struct.
	const FMapProperty* Map = CastField<FMapProperty>(UVessaUIRichTextImageData::StaticClass()->FindFunctionByName(FName(TEXT("SetImageMap")))->FindPropertyByName(TEXT("value")));
	// CastField gives null for a property of another kind, so this also proves that the parameter
	// is a map. It has to be an ASSERT because the next line reads through the pointer.
	ASSERT_NE(Map, nullptr);
	EXPECT_TRUE(CastField<FStructProperty>(Map->ValueProp) != nullptr);
}

// The two sets are compared for equality, so the test fails both when a listed function disappears
// and when a new one is reflected without being listed. Exposing or withdrawing a canvas function
// therefore means editing the list here as well.
TEST(VessaGUIScriptSurfaceCanvas, TheCanvasReflectsExactlyTheOperationsScriptsAreGiven)
{
	// A std::set sorts its names, so the order written here does not matter, and a name entered
	// twice counts once.
	const std::set<std::string> Listed = {"GetBlendDepth", "GetCullElementsOutsideCanvas", "GetCustomScale", "GetDefaultMeshType",
		"GetDepthFade", "GetEnableDepthTest", "GetFarClipPlane", "GetFieldOfView", "GetForceRenderToTarget", "GetMatchFromWidthToHeight",
		"GetNearClipPlane", "GetOverrideSorting", "GetProjectionType", "GetReferenceResolution", "GetRenderMode", "GetRenderTarget",
		"GetRenderTargetClearColor", "GetRenderTargetResolutionScale", "GetRenderTargetSizeMode", "GetRenderTargetUpdateMode",
		"GetRequireNormalAndTangent", "GetScaleMode", "GetScreenMatchMode", "GetScreenSpaceRenderScale", "GetSortOrder", "GetTraceChannel",
		"GetViewportPlayerIndex", "GetDrawCallRebuildSuspended", "GetDrawCallCount", "GetDefaultMaterial", "GetRootCanvas", "IsRootCanvas",
		"GetAttachedRootSceneComponent", "GetActualRenderMode", "GetActualRenderTarget", "GetActualRequireNormalAndTangent",
		"GetActualBlendDepth", "GetActualDepthFade", "GetActualSortOrder", "SetSortOrder", "SetSortOrderToHighestOfHierarchy",
		"SetSortOrderToLowestOfHierarchy", "SetOverrideSorting", "RequestUpdateForRenderTarget", "SetCullElementsOutsideCanvas",
		"SetRequireNormalAndTangent", "SetEnableDepthTest", "SetTraceChannel", "SetDefaultMaterial", "SetDefaultMeshType",
		"SetDrawCallRebuildSuspended", "SetForceRenderToTarget", "SetRenderMode", "SetRenderTarget", "SetRenderTargetClearColor",
		"SetRenderTargetUpdateMode", "SetRenderTargetSizeMode", "SetRenderTargetResolutionScale", "SetScreenSpaceRenderScale",
		"SetScaleMode", "SetScreenMatchMode", "SetMatchFromWidthToHeight", "SetReferenceResolution", "SetCustomScale", "SetBlendDepth",
		"SetDepthFade", "SetViewportPlayerIndex", "SetFieldOfView", "SetNearClipPlane", "SetFarClipPlane", "SetProjectionType",
		"SetProjectionParameters", "SetOverrideFovAngle", "SetOverrideProjectionMatrix", "SetOverrideViewLocation", "SetOverrideViewRotation",
		"BuildViewProjectionMatrixForPlayerCamera", "ConvertPositionFromCanvasToViewport", "ConvertPositionFromViewportToCanvas",
		"Project3DToScreen", "ProjectWorldToAnchoredPosition", "ProjectWorldToScreenWithPlayerCamera",
		"ProjectWorldToScreenWithViewProjectionMatrix"};
	std::set<std::string> Reflected;
	for (const UFunction* Function : UVessaCanvas::StaticClass()->GetOwnFunctions())
	{
		Reflected.insert(Function->GetName().ToUTF8());
		// EXPECT rather than ASSERT lets the loop go on, so one run names each reflected function
		// that scripts could not call.
		EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) << Function->GetName().ToUTF8();
	}
	// Settings scripts are not given (the drop-frame switch, say) stay native.
	EXPECT_EQ(Reflected, Listed);
}

// ProcessEvent takes its arguments as one raw block of memory. Each local struct therefore mirrors
// a function's signature: the parameters in declared order with their exact types, then the return
// value. Changing a signature in the canvas means changing the matching struct here, since the
// compiler cannot check one against the other.
TEST(VessaGUIScriptSurfaceCanvas, CanvasOperationsRunThroughProcessEvent)
{
	// The widget is given no parent, so the canvas added to it has no canvas above it. The root
	// checks below depend on that.
	UVessaWidget* Root = NewObject<UVessaWidget>(GetTransientPackage());
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	ASSERT_NE(Canvas, nullptr);

	struct FObjectResult
	{
		// Starts as null, so the comparison with Canvas can pass only if the call wrote its result
		// into the block.
		UVessaCanvas* ReturnValue = nullptr;
	} RootParms;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("GetRootCanvas")), &RootParms);
	EXPECT_EQ(RootParms.ReturnValue, Canvas);
	struct FBoolResult
	{
		bool ReturnValue = false;
	} IsRootParms;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("IsRootCanvas")), &IsRootParms);
	EXPECT_TRUE(IsRootParms.ReturnValue);
	// The reflected root follows what the canvas found.
	const FWeakObjectProperty* RootProperty = CastField<FWeakObjectProperty>(UVessaCanvas::StaticClass()->FindPropertyByName(TEXT("RootCanvas")));
	ASSERT_NE(RootProperty, nullptr);
	// The property knows its offset within the canvas, and ContainerPtrToValuePtr applies it to
	// reach the field itself. The template argument has to be the weak pointer type the field
	// really has, because the address is simply reinterpreted.
	EXPECT_EQ(RootProperty->ContainerPtrToValuePtr<TWeakObjectPtr<UVessaCanvas>>(Canvas)->Get(), Canvas);

	struct FModeParms
	{
		EVessaRenderMode Value;
	} SetMode{EVessaRenderMode::ScreenSpaceOverlay};
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("SetRenderMode")), &SetMode);
	struct FModeResult
	{
		// None differs from the mode set above, so a call that left the block alone would fail the
		// comparisons instead of passing by chance.
		EVessaRenderMode ReturnValue = EVessaRenderMode::None;
	} Mode, Actual;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("GetRenderMode")), &Mode);
	// For this lone root canvas the actual mode has to read the same as the mode just set on it.
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("GetActualRenderMode")), &Actual);
	EXPECT_EQ(Mode.ReturnValue, EVessaRenderMode::ScreenSpaceOverlay);
	EXPECT_EQ(Actual.ReturnValue, EVessaRenderMode::ScreenSpaceOverlay);

	struct FDepthParms
	{
		bool Value;
	} Depth{true};
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("SetEnableDepthTest")), &Depth);
	FBoolResult DepthResult;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("GetEnableDepthTest")), &DepthResult);
	EXPECT_TRUE(DepthResult.ReturnValue);

	// A matrix goes in by value: the identity maps clip (0.5, -0.5) to three quarters across
	// and a quarter up, measured from the bottom edge.
	struct FProjectParms
	{
		// Left as it is constructed; the expected numbers below need it to be the identity.
		FMatrix InViewProjectionMatrix;
		FVector2D InViewportSize;
		FVector InPosition;
		FVector2D OutPosition2D;
		bool ReturnValue = false;
	} Project;
	Project.InViewportSize = FVector2D(200.0, 100.0);
	Project.InPosition = FVector(0.5, -0.5, 0.0);
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("ProjectWorldToScreenWithViewProjectionMatrix")), &Project);
	EXPECT_TRUE(Project.ReturnValue);
	// Clip coordinates run from -1 to 1. X is (0.5 + 1) / 2 = 0.75 of 200, which is 150; Y is
	// (-0.5 + 1) / 2 = 0.25 of 100, which is 25. Measured from the top edge, Y would have been 75
	// instead, so this pins the direction of the axis too.
	EXPECT_DOUBLE_EQ(Project.OutPosition2D.X, 150.0);
	EXPECT_DOUBLE_EQ(Project.OutPosition2D.Y, 25.0);
	// Behind the eye (w = 0) nothing is projected.
	Project.InViewProjectionMatrix.M[3][3] = 0.0;
	// With the rest of the matrix still the identity, w equals M[3][3] for this point, so zeroing
	// that one cell is enough. The result is primed to true so that the false expected below has
	// to come from the call.
	Project.ReturnValue = true;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("ProjectWorldToScreenWithViewProjectionMatrix")), &Project);
	EXPECT_FALSE(Project.ReturnValue);

	struct FOverrideParms
	{
		bool Override;
		FMatrix Value;
	} Override{true, FMatrix()};
	// One cell set to 3 marks the matrix, so it can be recognised when read back. The value passes
	// through without arithmetic, which is why an exact comparison works.
	Override.Value.M[0][0] = 3.0;
	Canvas->ProcessEvent(FindOrFail(Canvas, TEXT("SetOverrideProjectionMatrix")), &Override);
	// Read through the native getter rather than by name, which shows that the matrix handed over
	// in the block is the one the canvas now answers with.
	EXPECT_EQ(Canvas->GetProjectionMatrix().M[0][0], 3.0);
}

// A sprite is tied to a small atlas with known bytes, then both are read by name and compared with
// the native answers. The same sprite later serves as a frame in the rich-text image map, which
// makes a round trip through the reflected setter and getter.
TEST(VessaGUIScriptSurfaceCanvas, SpriteAndRichTextAssetsAnswerCallsByName)
{
	// A static atlas of one 4x4 page, each texel byte its own index.
	UVessaUIStaticSpriteAtlasData* Atlas = NewObject<UVessaUIStaticSpriteAtlasData>();
	TArray<uint8> Pixels;
	// Room for 16 texels of the 4x4 page, then 4 and 1 for the 2x2 and 1x1 levels below it: 21
	// texels of four bytes, 84 bytes in all.
	Pixels.SetNum((16 + 4 + 1) * 4);
	// 84 values fit in a byte without wrapping, so no two bytes are equal and a value read back
	// tells exactly which offset it came from.
	for (int32 Index = 0; Index < Pixels.Num(); ++Index) Pixels[Index] = static_cast<uint8>(Index);
	// The list of page sizes has one entry, so index 0 is the one valid page.
	Atlas->SetBuildData({4}, Pixels);
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>();
	Sprite->PackingType = EVessaUISpritePackingType::Static;
	Sprite->PackingAtlas = Atlas;

	struct FBoolResult
	{
		// Primed to true, the opposite of the expected answer, so an untouched block fails.
		bool ReturnValue = true;
	} Individual;
	Sprite->ProcessEvent(FindOrFail(Sprite, TEXT("IsIndividual")), &Individual);
	EXPECT_FALSE(Individual.ReturnValue) << "a sprite of a live static atlas is not individual";

	struct FReadParms
	{
		FVector2D InUV;
		FColor OutPixel;
		bool ReturnValue = false;
	} Read;
	Read.InUV = FVector2D(0.3, 0.1); // the second texel of the first row
	// U is 0.3 * 4 = 1.2, which falls in column 1; V is 0.1 * 4 = 0.4, which falls in row 0. That
	// is texel 1, whose bytes start at offset 4.
	Sprite->ProcessEvent(FindOrFail(Sprite, TEXT("ReadPixel")), &Read);
	ASSERT_TRUE(Read.ReturnValue);
	FColor Direct;
	ASSERT_TRUE(Atlas->ReadPixel(0, FVector2D(0.3, 0.1), Direct));
	EXPECT_EQ(Read.OutPixel, Direct);
	// FColor keeps alpha as the last of its four bytes, so it takes byte 7. This checks the texel
	// against a known number, where the comparison above only shows that the two ways of reading
	// agree.
	EXPECT_EQ(Read.OutPixel.A, 7) << "texel 1 holds bytes 4 to 7";

	struct FAtlasReadParms
	{
		// The atlas function takes a page index ahead of the UV, unlike the sprite's function of
		// the same name, so it needs a block of its own.
		int32 InTextureIndex;
		FVector2D InUV;
		FColor OutPixel;
		bool ReturnValue = true;
	} OutOfRange{1, FVector2D(0.0, 0.0), FColor(), true};
	// Index 1 is the first one past the single page, and the UV itself is valid, so the index
	// alone can be the reason for the refusal.
	Atlas->ProcessEvent(FindOrFail(Atlas, TEXT("ReadPixel")), &OutOfRange);
	EXPECT_FALSE(OutOfRange.ReturnValue) << "no second page";

	struct FTextureResult
	{
		UTexture* ReturnValue = nullptr;
	} Texture;
	Sprite->ProcessEvent(FindOrFail(Sprite, TEXT("GetAtlasTexture")), &Texture);
	EXPECT_EQ(Texture.ReturnValue, Atlas->GetAtlasTexture(0));

	// The image map goes in and comes back through the reflected map parameter, and setting it
	// tells the texts that use the asset.
	UVessaUIRichTextImageData* Images = NewObject<UVessaUIRichTextImageData>();
	int32 Changes = 0;
	Images->OnDataChange.AddLambda([&Changes] { ++Changes; });
	struct FSetParms
	{
		// The name follows the parameter's spelling, but ProcessEvent goes by the position and
		// type of the member, not by what it is called here.
		TMap<FName, FVessaUIRichTextImageItemData> value;
	} Set;
	FVessaUIRichTextImageItemData Item;
	Item.Frames.Add(Sprite);
	Item.OverrideAnimationFps = 12.f;
	Set.value.Add(FName(TEXT("coin")), Item);
	Images->ProcessEvent(FindOrFail(Images, TEXT("SetImageMap")), &Set);
	// The count has to be exactly one, so a setter that stayed silent and one that announced the
	// same change twice would both fail.
	EXPECT_EQ(Changes, 1);
	struct FGetParms
	{
		TMap<FName, FVessaUIRichTextImageItemData> ReturnValue;
	} Get;
	Images->ProcessEvent(FindOrFail(Images, TEXT("GetImageMap")), &Get);
	ASSERT_TRUE(Get.ReturnValue.Contains(FName(TEXT("coin"))));
	// A plain number and a nested array are both read back, which shows that the map's copy
	// carries the whole item struct, its container member included.
	EXPECT_FLOAT_EQ(Get.ReturnValue[FName(TEXT("coin"))].OverrideAnimationFps, 12.f);
	EXPECT_EQ(Get.ReturnValue[FName(TEXT("coin"))].Frames.Num(), 1);
}

TEST(VessaGUIScriptSurfaceCanvas, PropertiesCarryTheirFlags)
{
	// Transient fields are not saved, and DuplicateTransient ones are reset when the object is
	// duplicated. The generated class has to save its WidgetTree and PropertyBindings yet not copy
	// them, while its EventBindings must survive duplication. A user widget's own tree is neither
	// saved, copied nor exported as text. CPF_Edit with CPF_DisableEditOnInstance means editable
	// in the defaults but not on a placed instance.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaWidgetGeneratedClass::StaticClass(), TEXT("WidgetTree"), CPF_DuplicateTransient, CPF_Transient},
		{UVessaWidgetGeneratedClass::StaticClass(), TEXT("PropertyBindings"), CPF_DuplicateTransient, CPF_Transient},
		{UVessaWidgetGeneratedClass::StaticClass(), TEXT("EventBindings"), CPF_None, CPF_DuplicateTransient},
		{UVessaUserWidget::StaticClass(), TEXT("WidgetTree"), CPF_Transient | CPF_DuplicateTransient | CPF_TextExportTransient, CPF_None},
		{UVessaUserWidget::StaticClass(), TEXT("bWantsTick"), CPF_Edit | CPF_DisableEditOnInstance | ScriptReadOnly, CPF_None},
		{UVessaUserWidget::StaticClass(), TEXT("bAllowEventBubbleUp"), CPF_Edit | CPF_DisableEditOnInstance | ScriptReadOnly, CPF_None},
		{UVessaUserWidget::StaticClass(), TEXT("bCanNavigateHere"), CPF_Edit | CPF_DisableEditOnInstance | ScriptReadOnly, CPF_None},
		{UVessaCanvas::StaticClass(), TEXT("RootCanvas"), CPF_Transient, CPF_Edit},
		{UVessaCanvas::StaticClass(), TEXT("ParentCanvas"), CPF_Transient, CPF_Edit},
		{UVessaUIManagerWorldSubsystem::StaticClass(), TEXT("AllRaycasterArray"), CPF_Transient, CPF_None},
		{UVessaUIManagerWorldSubsystem::StaticClass(), TEXT("AllSelectableArray"), CPF_Transient, CPF_None},
	};
	ScriptSurface::ExpectFields(Cases);
}

TEST(VessaGUIScriptSurfaceCanvas, SoftReferencesNameTheClassesTheyStandFor)
{
	struct FCase
	{
		UStruct* Owner;
		const TCHAR* Name;
		UClass* Expected;
		// Chooses the property type to cast to and the member that names the class: MetaClass for
		// a reference to a class, PropertyClass for a reference to an object.
		bool bClassReference;
	};
	UClass* Settings = UVessaGUISettings::StaticClass();
	const FCase Cases[] = {
		{Settings, TEXT("DefaultUIMaterial"), UMaterialInterface::StaticClass(), false},
		{Settings, TEXT("DefaultRectBlockMaterial"), UMaterialInterface::StaticClass(), false},
		{Settings, TEXT("RenderTargetMaterial"), UMaterialInterface::StaticClass(), false},
		{Settings, TEXT("DefaultWhiteSolidSprite"), UVessaUISpriteData::StaticClass(), false},
		{Settings, TEXT("DefaultFrameRectSprite"), UVessaUISpriteData::StaticClass(), false},
		{Settings, TEXT("DefaultWhiteSolidTexture"), UTexture2D::StaticClass(), false},
		{Settings, TEXT("DefaultRectBlockData"), UVessaRectBlockData::StaticClass(), false},
		{Settings, TEXT("DefaultStyleSheet"), UDataAsset::StaticClass(), false},
		{Settings, TEXT("NavigationSelectionClass"), UVessaUserWidget::StaticClass(), true},
		{Settings, TEXT("VirtualCursorClass"), UVessaUserWidget::StaticClass(), true},
		{UVessaUISequence::StaticClass(), TEXT("PreviewWidgetClass"), UVessaUserWidget::StaticClass(), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name).ToUTF8());
		const FProperty* Property = Case.Owner->FindPropertyByName(FName(Case.Name));
		// An ASSERT returns from the whole test, so the first property not found also ends the
		// checks on the cases after it. The trace above tells which one it was.
		ASSERT_NE(Property, nullptr);
		if (Case.bClassReference)
		{
			const FSoftClassProperty* Soft = CastField<FSoftClassProperty>(Property);
			ASSERT_NE(Soft, nullptr);
			EXPECT_EQ(Soft->MetaClass, Case.Expected);
		}
		else
		{
			const FSoftObjectProperty* Soft = CastField<FSoftObjectProperty>(Property);
			ASSERT_NE(Soft, nullptr);
			// A soft class property is itself a kind of soft object property, so the cast above
			// would accept it too. This line is what tells the two apart.
			EXPECT_TRUE(CastField<FSoftClassProperty>(Property) == nullptr);
			EXPECT_EQ(Soft->PropertyClass, Case.Expected);
		}
	}

	// The configured text still reads into the typed reference, and a reference that names an
	// object of another kind resolves to none rather than to the wrong object.
	UVessaGUISettings* Mutable = GetMutableDefault<UVessaGUISettings>();
	// The settings are the class's default object, shared by the whole process, so the value is
	// kept here and put back once the checks are done.
	const auto Saved = Mutable->DefaultWhiteSolidTexture;
	const FProperty* Texture = Settings->FindPropertyByName(TEXT("DefaultWhiteSolidTexture"));
	// ImportText returns where it stopped reading, or null when it could not read the text. Only
	// the path is stored, so no asset has to exist under that name.
	ASSERT_NE(Texture->ImportText_InContainer(TEXT("/Game/UI/White.White"), Mutable, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Mutable->DefaultWhiteSolidTexture.ToString(), FString(TEXT("/Game/UI/White.White")));
	// A live object, so its path does lead somewhere; the reference can then read as none only
	// because the object is not a texture.
	UObject* NotATexture = NewObject<UObject>(GetTransientPackage(), TEXT("ScriptSurfaceNotATexture"));
	Mutable->DefaultWhiteSolidTexture = FSoftObjectPath(NotATexture);
	EXPECT_EQ(Mutable->DefaultWhiteSolidTexture.Get(), nullptr);
	Mutable->DefaultWhiteSolidTexture = Saved;

	// A sequence's preview class resolves only to a user widget class: a path naming another
	// widget class is kept as written but reads as none.
	UVessaUISequence* Sequence = NewObject<UVessaUISequence>(GetTransientPackage(), TEXT("ScriptSurfacePreviewedSequence"));
	const FProperty* Preview = UVessaUISequence::StaticClass()->FindPropertyByName(TEXT("PreviewWidgetClass"));
	ASSERT_NE(Preview->ImportText_InContainer(TEXT("/Script/VessaGUI.VessaWidget"), Sequence, Sequence, PPF_None), nullptr);
	EXPECT_EQ(Sequence->PreviewWidgetClass.ToString(), FString(TEXT("/Script/VessaGUI.VessaWidget")));
	EXPECT_EQ(Sequence->PreviewWidgetClass.Get(), nullptr);
	// The same property now takes a path of the same form that names an accepted class. Since this
	// one resolves, the null above came from the kind of class and not from the way the path was
	// written.
	ASSERT_NE(Preview->ImportText_InContainer(TEXT("/Script/VessaGUI.VessaUserWidget"), Sequence, Sequence, PPF_None), nullptr);
	EXPECT_EQ(Sequence->PreviewWidgetClass.Get(), UVessaUserWidget::StaticClass());
}
} // namespace VessaGUICanvasScriptSurface
