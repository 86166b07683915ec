// What a script or an editor sees of the fonts, meshes, layouts and shapes: functions found by
// name with their parameter names and marks, a few called through ProcessEvent, and the
// property flags that decide what scripts and editors may read, write and save.
#include "Assets/VessaUIDynamicSpriteAtlasManager.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Geometry/VessaUICustomMeshSource.h"
#include "Layout/VessaLayoutAnimation.h"
#include "Layout/VessaLayoutContainer.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Layout/VessaPanelSlot.h"
#include "ScriptSurfaceTest.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UnrealType.h"
#include "VessaShapesTestWorld.h"
#include "VessaTweener.h"
#include "Visuals/VessaCustomMesh.h"

#include <string>
#include <vector>

using ScriptSurface::EditorReadOnly;

// Guards the names that scripts bind to. Renaming a function or parameter, or changing its marks,
// breaks callers that no C++ build would catch, so such a change has to be made in this table on
// purpose.
TEST(VessaGUIShapesScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	// A row holds the class, the function name, its parameters in order, the flags it must have
	// and the flags it must not have. SetFontFilePath, for instance, must be callable from
	// Blueprints and must not be static, while TrimUnusedAtlases must be both callable and static.
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaUIFontData_FreeTypeRender::StaticClass(), "SetFontFilePath", {"InPath", "bInRelativeToProjectDir"}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), "SetStyleFonts", {"InBold", "InItalic", "InBoldItalic"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), "SetVerticalMetrics", {"InVerticalMetrics"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIFontEmojiData::StaticClass(), "SetDataMap", {"Value"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIDynamicSpriteAtlasManager::StaticClass(), "EvictUnusedSpritesByPackingTag", {"InPackingTag"}, FUNC_Static | FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIDynamicSpriteAtlasManager::StaticClass(), "TrimUnusedAtlases", {}, FUNC_Static | FUNC_BlueprintCallable, FUNC_None},
		{UVessaUICustomMeshSource::StaticClass(), "GetHitUVbyFaceIndex", {"InVessaMesh", "InHitFaceIndex", "InHitPoint", "OutHitUV"},
			FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UVessaPanelLayoutBase::StaticClass(), "AddChild", {"InChild", "InSiblingIndex"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaPanelSlot::StaticClass(), "SetLayer", {"InLayer"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaLayoutContainerScrollBox::StaticClass(), "ScrollWidgetIntoView", {"InWidget", "bAnimateScroll", "InDestination", "InPadding"},
			FUNC_BlueprintCallable, FUNC_None},
		{UVessaLayoutAnimation::StaticClass(), "GetLayoutContainer", {}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaLayerStylePreset::StaticClass(), "SetBlending", {"bInInclude", "InBlending"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaRectBlock::StaticClass(), "SetEffectsFromLayerStyle", {"InStyle"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaRectBlock::StaticClass(), "BorderWidthTo", {"endValue", "duration", "delay", "ease"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaRectBlock::StaticClass(), "SetSoftEdge", {"value"}, FUNC_BlueprintCallable, FUNC_None},
	};
	// Letter case does not count here, in keeping with FName, whose comparisons ignore it.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);

	// A getter and a setter per property, the derived queries and the animating family.
	int32 Callable = 0;
	// Looks only at functions declared on the class itself, so a change in a parent class does not
	// move the count.
	for (const UFunction* Function : UVessaRectBlock::StaticClass()->GetOwnFunctions())
		if (Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) ++Callable;
	// An exact count: adding or removing a callable function on the block means changing this
	// number too.
	EXPECT_EQ(Callable, 148);
}

TEST(VessaGUIShapesScriptSurface, PropertiesCarryTheirScriptEditorAndSaveFlags)
{
	// The last two columns are again the flags required and the flags ruled out. CPF_Transient
	// keeps a value out of saved data, CPF_Edit shows it in the editor and CPF_EditConst makes it
	// read-only there. TextureSizeType must therefore be shown and changeable. FontBinaryArray
	// requires nothing but rules out both CPF_Edit and CPF_Transient: it is hidden from the editor
	// and still saved.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("bHasKerning"), CPF_Transient | EditorReadOnly, CPF_None},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("RectPackCellSizeType"), EditorReadOnly, CPF_Transient},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("Texture"), EditorReadOnly, CPF_Transient},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("TextureSizeType"), CPF_Edit, CPF_EditConst},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("RenderTextArray"), CPF_Transient, CPF_Edit},
		{UVessaUIFontData_FreeTypeRender::StaticClass(), TEXT("FontBinaryArray"), CPF_None, CPF_Edit | CPF_Transient},
		{UVessaUIFontData_DistanceField::StaticClass(), TEXT("LineHeight"), CPF_Transient | EditorReadOnly, CPF_None},
		{UVessaUIFontData_DistanceField::StaticClass(), TEXT("VerticalOffset"), CPF_Transient | EditorReadOnly, CPF_None},
		{UVessaUIFontData_DistanceField::StaticClass(), TEXT("AdditionalVerticalOffset"), CPF_Transient | CPF_Edit, CPF_EditConst},
		{UVessaRectBlock::StaticClass(), TEXT("bSoftEdge"), CPF_Edit | CPF_AdvancedDisplay, CPF_Transient},
		{UVessaRectBlock::StaticClass(), TEXT("BodyColor"), CPF_Edit, CPF_AdvancedDisplay},
		{UVessaRectBlock::StaticClass(), TEXT("BodyGradientColor"), CPF_None, CPF_Edit},
		{UVessaRectBlock::StaticClass(), TEXT("RectBlockData"), EditorReadOnly, CPF_Transient},
		{UVessaRectBlock::StaticClass(), TEXT("DataRows"), CPF_Transient, CPF_Edit},
		{UVessaCustomMesh::StaticClass(), TEXT("CustomMesh"), CPF_Edit | CPF_Instanced, CPF_None},
		{UVessaLayoutContainer::StaticClass(), TEXT("AnimationHandler"), CPF_Edit | CPF_Instanced, CPF_None},
		{UVessaLayoutContainer::StaticClass(), TEXT("Children"), CPF_Transient, CPF_Edit},
		{UVessaLayoutAnimation::StaticClass(), TEXT("OwnerLayoutContainer"), CPF_Transient, CPF_Edit},
		{UVessaLayoutContainerScrollBox::StaticClass(), TEXT("ScrollOffset"), CPF_Transient, CPF_Edit},
	};
	ScriptSurface::ExpectFields(Cases);

	// The custom mesh sources are made inline in their visual.
	EXPECT_TRUE(UVessaUICustomMeshSource::StaticClass()->HasAllClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced));
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F in one suite and the calls
// below need the fixture's world.
class VessaGUIShapesScriptSurfaceCalls : public VessaShapeTests::FShapesWorld
{
};

TEST_F(VessaGUIShapesScriptSurfaceCalls, BlockAccessorsAndTweensCalledByNameActOnTheBlock)
{
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100, 50);
	ASSERT_NE(Block, nullptr);

	// ProcessEvent reads arguments from raw memory, so this struct has to match the function's
	// parameters in order and type. A mismatch would compile and pass wrong values.
	struct FSetParms
	{
		float value = 0.f;
	};
	FSetParms Set{7.5f};
	Block->ProcessEvent(Block->FindFunction(FName(TEXT("SetBorderWidth"))), &Set);
	EXPECT_FLOAT_EQ(Block->GetBorderWidth(), 7.5f);

	// Without arguments the return value is the whole block, and ProcessEvent writes the result
	// into it.
	struct FGetParms
	{
		float ReturnValue = 0.f;
	};
	FGetParms Get;
	Block->ProcessEvent(Block->FindFunction(FName(TEXT("GetBorderWidth"))), &Get);
	EXPECT_FLOAT_EQ(Get.ReturnValue, 7.5f);

	// An animating call creates the tween and leaves the property to it.
	struct FTweenParms
	{
		float endValue = 0.f;
		float duration = 0.f;
		float delay = 0.f;
		EVessaTweenEase ease = EVessaTweenEase::OutCubic;
		// The return value comes after the arguments. The three floats take 12 bytes, and the
		// pointer follows ease at its own alignment.
		UVessaTweener* ReturnValue = nullptr;
	};
	// Asks for a change from 7.5 to 2 over half a second, without delay.
	FTweenParms Tween{2.f, 0.5f, 0.f, EVessaTweenEase::OutCubic, nullptr};
	Block->ProcessEvent(Block->FindFunction(FName(TEXT("BorderWidthTo"))), &Tween);
	EXPECT_NE(Tween.ReturnValue, nullptr);
	// No frame has run since the call, so the width is still the starting 7.5 and not the target
	// 2.
	EXPECT_FLOAT_EQ(Block->GetBorderWidth(), 7.5f);
}
