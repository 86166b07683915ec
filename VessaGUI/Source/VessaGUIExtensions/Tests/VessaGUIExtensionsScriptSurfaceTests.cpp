// What a script or a data-driven binding sees of the UI extensions: functions found by name with
// their parameter names and marks, a few called through ProcessEvent, and the field and class
// flags that decide what the editor shows, what is saved and what is made inline.
#include "Extensions/2DLineRenderer/VessaPath.h"
#include "Extensions/2DLineRenderer/VessaShape.h"
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"
#include "Extensions/VessaPostProcessRenderElement.h"
#include "Extensions/VessaRetainerBox.h"
#include "Lyrics/VessaLyricsLibrary.h"
#include "Lyrics/VessaLyricsView.h"
#include "MaskTransition/VessaMaskTransition.h"
#include "MeshModifier/VessaMeshModifierTextOnPath.h"
#include "MeshModifier/VessaMeshModifierWarp.h"
#include "ScriptSurfaceTest.h"
#include "TextAnimation/VessaMeshModifierTextAnimation.h"
#include "UObject/UnrealType.h"
#include "WorldHosts/VessaUIRenderTargetGeometrySource.h"
#include "WorldHosts/VessaUIRenderTargetInteraction.h"
#include "WorldHosts/VessaUIRenderTargetInteractionSourceInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VessaGUIExtensionsScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Call = FUNC_BlueprintCallable;
	const EFunctionFlags Static = FUNC_Static | FUNC_BlueprintCallable;
	const EFunctionFlags ScriptEvent = FUNC_Event | FUNC_BlueprintEvent | FUNC_BlueprintCallable;
	const ScriptSurface::FFunctionCase Cases[] = {
		// Scripts may implement the world surface's two questions.
		{UVessaUIRenderTargetInteractionSourceInterface::StaticClass(), "GetTargetCanvas", {}, ScriptEvent | FUNC_Const, FUNC_Static},
		{UVessaUIRenderTargetInteractionSourceInterface::StaticClass(), "PerformLineTrace", {"InHitFaceIndex", "InHitPoint", "InLineStart", "InLineEnd", "OutHitUV"}, ScriptEvent, FUNC_Static},
		{UVessaUIRenderTargetGeometrySource::StaticClass(), "SetCanvas", {"Value"}, Call, FUNC_None},
		{UVessaUIRenderTargetGeometrySource::StaticClass(), "GetRenderTargetSize", {}, Call | FUNC_Const, FUNC_None},
		{UVessaShape::StaticClass(), "PointsTo", {"InPoints", "Duration", "Delay", "EaseType"}, Call, FUNC_None},
		{UVessaPath::StaticClass(), "GetPointAtDistance", {"InDistance", "OutPoint", "OutDirection"}, Call, FUNC_None},
		{UVessaPath::StaticClass(), "LineWidthTo", {"endValue", "duration", "delay", "easeType"}, Call, FUNC_None},
		{UVessaMeshModifierTextAnimation::StaticClass(), "SetProperty", {"Index", "Value"}, Call, FUNC_None},
		{UVessaMeshModifierTextAnimation::StaticClass(), "GetProperty", {"Index"}, Call | FUNC_Const, FUNC_None},
		{UVessaCanvasRenderTargetPreviewer::StaticClass(), "SetPreviewCanvas", {"Value"}, Call, FUNC_None},
		{UVessaRetainerBox::StaticClass(), "SetRenderingPhase", {"InPhase", "InPhaseCount"}, Call, FUNC_None},
		{UVessaMaskTransition::StaticClass(), "PlayScreenTransition",
			{"WorldContextObject", "InPreset", "InCoverSeconds", "InHoldSeconds", "InUncoverSeconds", "OnCovered", "OnFinished", "InColour", "InSortOrder"}, Static, FUNC_None},
		{UVessaLyricsLibrary::StaticClass(), "ParseTTML", {"Xml", "OutLyrics", "OutError"}, Static, FUNC_BlueprintPure},
		{UVessaLyricsView::StaticClass(), "Seek", {"Seconds"}, Call, FUNC_None},
		{UVessaLyricsView::StaticClass(), "GetLineText", {"LineIndex"}, Call | FUNC_Const, FUNC_None},
	};
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
	// The render elements are set up through their fields alone.
	EXPECT_EQ(UVessaPostProcessRenderElement::StaticClass()->GetOwnFunctions().Num(), 0);
	EXPECT_EQ(UVessaPostProcessRenderElement_Text::StaticClass()->GetOwnFunctions().Num(), 0);
}

TEST(VessaGUIExtensionsScriptSurface, CallsByNameAnswerAsTheNativeForms)
{
	struct FParseParms
	{
		FString Text;
		FVessaLyrics OutLyrics;
		bool ReturnValue = false;
	};
	UFunction* ParseLRC = UVessaLyricsLibrary::StaticClass()->FindFunctionByName(FName(TEXT("ParseLRC")));
	ASSERT_NE(ParseLRC, nullptr);
	FParseParms Parse;
	Parse.Text = TEXT("[00:01.50]Hello\n[00:04.00]World\n");
	UVessaLyricsLibrary::StaticClass()->GetDefaultObject()->ProcessEvent(ParseLRC, &Parse);
	EXPECT_TRUE(Parse.ReturnValue);
	ASSERT_EQ(Parse.OutLyrics.Lines.Num(), 2);
	EXPECT_FLOAT_EQ(Parse.OutLyrics.Lines[0].StartTime, 1.5f);
	EXPECT_FLOAT_EQ(Parse.OutLyrics.Lines[1].StartTime, 4.0f);

	// The view's clock set and read back by name; a time before the start reads as the start.
	UVessaLyricsView* View = NewObject<UVessaLyricsView>();
	struct FSecondsParms
	{
		float Seconds = 0.f;
	};
	struct FTimeParms
	{
		float ReturnValue = -1.f;
	};
	UFunction* Seek = UVessaLyricsView::StaticClass()->FindFunctionByName(FName(TEXT("Seek")));
	UFunction* GetTime = UVessaLyricsView::StaticClass()->FindFunctionByName(FName(TEXT("GetTime")));
	ASSERT_NE(Seek, nullptr);
	ASSERT_NE(GetTime, nullptr);
	FSecondsParms Later{3.25f};
	View->ProcessEvent(Seek, &Later);
	FTimeParms AfterSeek;
	View->ProcessEvent(GetTime, &AfterSeek);
	EXPECT_FLOAT_EQ(AfterSeek.ReturnValue, 3.25f);
	FSecondsParms Before{-2.f};
	View->ProcessEvent(Seek, &Before);
	FTimeParms AfterNegative;
	View->ProcessEvent(GetTime, &AfterNegative);
	EXPECT_FLOAT_EQ(AfterNegative.ReturnValue, 0.f);
}

TEST(VessaGUIExtensionsScriptSurface, FieldsCarryTheirEditorAndScriptFlags)
{
	const ScriptSurface::FFieldCase Cases[] = {
		// The source effect and the previewed canvas are chosen per placed element, not on defaults.
		{UVessaPostProcessRenderElement::StaticClass(), TEXT("PostProcess"), CPF_Edit | CPF_DisableEditOnTemplate, CPF_Transient},
		{UVessaPostProcessRenderElement_Text::StaticClass(), TEXT("PostProcess"), CPF_Edit | CPF_DisableEditOnTemplate, CPF_Transient},
		{UVessaPostProcessRenderElement::StaticClass(), TEXT("Material"), CPF_Edit, CPF_DisableEditOnTemplate | CPF_Transient},
		{UVessaCanvasRenderTargetPreviewer::StaticClass(), TEXT("Canvas"), CPF_Edit | CPF_DisableEditOnTemplate, CPF_Transient},
		{UVessaCanvasRenderTargetPreviewer::StaticClass(), TEXT("Material"), CPF_Edit, CPF_DisableEditOnTemplate},
		// Made at run time: shown, never saved, copied or edited.
		{UVessaPostProcessRenderElement::StaticClass(), TEXT("MaterialInstanceDynamic"), CPF_Transient | CPF_DuplicateTransient | ScriptSurface::EditorReadOnly, CPF_None},
		{UVessaPostProcessRenderElement_Text::StaticClass(), TEXT("MaterialInstanceDynamic"), CPF_Transient | CPF_DuplicateTransient | ScriptSurface::EditorReadOnly, CPF_None},
		{UVessaUIRenderTargetInteraction::StaticClass(), TEXT("TargetCanvas"), CPF_Transient | ScriptSurface::EditorReadOnly, CPF_None},
		{UVessaUIRenderTargetInteraction::StaticClass(), TEXT("LineTraceSource"), CPF_Transient | ScriptSurface::EditorReadOnly, CPF_None},
		{UVessaUIRenderTargetInteraction::StaticClass(), TEXT("bAllowEventBubbleUp"), CPF_Edit, CPF_EditConst | CPF_Transient},
		// The lyrics view's settings are edited and scripted alike.
		{UVessaLyricsView::StaticClass(), TEXT("Lyrics"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaLyricsView::StaticClass(), TEXT("PositionSpring"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaLyricsView::StaticClass(), TEXT("PlaybackRate"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{UVessaLyricsView::StaticClass(), TEXT("OnActiveLineChanged"), CPF_BlueprintAssignable, CPF_Edit},
		{FVessaLyricLine::StaticStruct(), TEXT("Words"), CPF_Edit | CPF_BlueprintVisible, CPF_None},
		// The text animation's selector and effects live inside it.
		{UVessaMeshModifierTextAnimation::StaticClass(), TEXT("Selector"), CPF_Edit | CPF_Instanced, CPF_Transient},
		{UVessaMeshModifierTextAnimation::StaticClass(), TEXT("Properties"), CPF_Edit | CPF_Instanced, CPF_Transient},
		{UVessaMeshModifierTextAnimation::StaticClass(), TEXT("TextObject"), CPF_Transient, CPF_Edit},
		{UVessaMaskTransition::StaticClass(), TEXT("OrderTexture"), CPF_Transient, CPF_Edit},
		// Animated by sequences and read by scripts; the speeds are read there and set through their setters.
		{UVessaMeshModifierWarp::StaticClass(), TEXT("Bend"), CPF_Edit | CPF_Interp | ScriptSurface::ScriptReadOnly, CPF_None},
		{UVessaMeshModifierWarp::StaticClass(), TEXT("Phase"), CPF_Edit | CPF_Interp | ScriptSurface::ScriptReadOnly, CPF_None},
		{UVessaMeshModifierWarp::StaticClass(), TEXT("PhaseSpeed"), CPF_Edit | ScriptSurface::ScriptReadOnly, CPF_Interp},
		{UVessaMeshModifierWarp::StaticClass(), TEXT("LatticePoints"), CPF_Edit, CPF_Interp | CPF_BlueprintVisible},
		{UVessaMeshModifierTextOnPath::StaticClass(), TEXT("StartOffset"), CPF_Edit | CPF_Interp | ScriptSurface::ScriptReadOnly, CPF_None},
		{UVessaMeshModifierTextOnPath::StaticClass(), TEXT("BaselineOffset"), CPF_Edit | CPF_Interp | ScriptSurface::ScriptReadOnly, CPF_None},
		{UVessaMeshModifierTextOnPath::StaticClass(), TEXT("OffsetSpeed"), CPF_Edit | ScriptSurface::ScriptReadOnly, CPF_Interp},
	};
	ScriptSurface::ExpectFields(Cases);
	// Every setting of the view is reachable from scripts, not only the ones listed above.
	for (TFieldIterator<FProperty> It(UVessaLyricsView::StaticClass()); It; ++It)
	{
		if (It->GetOwnerStruct() != UVessaLyricsView::StaticClass() || It->HasAnyPropertyFlags(CPF_BlueprintAssignable)) continue;
		SCOPED_TRACE(It->GetName().ToUTF8());
		EXPECT_TRUE(It->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
	}

	// Selectors and effects are made inline in their modifier, and so are the written kinds.
	for (UClass* Class : {UVessaMeshModifierTextAnimation_Selector::StaticClass(), UVessaMeshModifierTextAnimation_Property::StaticClass(),
			 UVessaMeshModifierTextAnimation_RangeSelector::StaticClass()})
	{
		SCOPED_TRACE(Class->GetName().ToUTF8());
		EXPECT_TRUE(Class->HasAllClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced));
	}
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(VessaGUIExtensionsScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("VessaGUIExtensions")), 0) << "no class of the module was found";
}
