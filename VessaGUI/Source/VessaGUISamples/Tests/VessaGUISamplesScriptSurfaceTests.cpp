// What the sample screens' scripts and the event entries of their widget trees reach: the panels' functions
// found by name with their parameter names and marks, a few called through ProcessEvent, and the
// panels' field flags.
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"
#include "VessaUIControlsGalleryPanel.h"
#include "VessaUIShowcasePanel.h"
#include "VessaUIShowcaseTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VessaGUISamplesScriptSurfaceTests
{
// A concrete gallery, as a written screen class would be.
class UScriptSurfaceGallery : public UVessaUIControlsGalleryPanel
{
	UCLASS_BODY(UScriptSurfaceGallery, UVessaUIControlsGalleryPanel, VessaGUISamplesTests)
};
}
namespace VSS = VessaGUISamplesScriptSurfaceTests;

// Every row is looked up on the gallery subclass, even those that name UVessaUIShowcasePanel, so
// the test also relies on the gallery panel inheriting the showcase panel's functions.
TEST(VessaGUISamplesScriptSurface, PanelFunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Handler = FUNC_BlueprintCallable;
	const EFunctionFlags Getter = ScriptSurface::PureQuery;
	// A row gives the declaring class, the function's name, its parameter names, the flags that
	// must all be set and the flags of which none may be set. Handlers forbid FUNC_BlueprintPure;
	// getters forbid FUNC_None, an empty mask that excludes nothing.
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaUIShowcasePanel::StaticClass(), "PopulateDemoData", {"InTrackCount"}, Handler, FUNC_BlueprintPure},
		{UVessaUIShowcasePanel::StaticClass(), "HandleChipDropped", {"InOperation"}, Handler, FUNC_BlueprintPure},
		{UVessaUIShowcasePanel::StaticClass(), "HandleConfirm", {}, Handler, FUNC_BlueprintPure},
		{UVessaUIShowcasePanel::StaticClass(), "HandleOpenModal", {}, Handler, FUNC_BlueprintPure},
		{UVessaUIShowcasePanel::StaticClass(), "GetNowPlaying", {}, Getter, FUNC_None},
		{UVessaUIShowcasePanel::StaticClass(), "GetTrackCount", {}, Getter, FUNC_None},
		{UVessaUIShowcasePanel::StaticClass(), "GetFade", {}, Getter, FUNC_None},
		{UVessaUIShowcasePanel::StaticClass(), "GetHistory", {}, Getter, FUNC_None},
		{UVessaUIControlsGalleryPanel::StaticClass(), "LogEvent", {"InLine"}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "OnGalleryButton", {}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "OnGallerySecondButton", {}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "OnGalleryToggle", {"InValue"}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "HandleGallerySpin", {"InValue"}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "OnGalleryWheelPick", {"InIndex", "InTag"}, Handler, FUNC_BlueprintPure},
		{UVessaUIControlsGalleryPanel::StaticClass(), "GetClickTotalText", {}, Getter, FUNC_None},
		{UVessaUIControlsGalleryPanel::StaticClass(), "GetEventLogText", {}, Getter, FUNC_None},
	};
	for (const ScriptSurface::FFunctionCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Found on a written subclass too, as an event entry bound to the screen finds it.
		const UFunction* Function = VSS::UScriptSurfaceGallery::StaticClass()->FindFunctionByName(FName(UTF8_TO_TCHAR(Case.Name)));
		// The checks below dereference Function, so a name that isn't found ends the test here and
		// later rows go unchecked.
		ASSERT_NE(Function, nullptr);
		// The lookup climbs to base classes, so this pins where the function is declared: LogEvent
		// has to come from UVessaUIControlsGalleryPanel itself.
		EXPECT_EQ(Function->GetOuterUClass(), Case.Class);
		EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Has));
		EXPECT_FALSE(Function->HasAnyFunctionFlags(Case.HasNot));
		EXPECT_EQ(ScriptSurface::FoldedParamNames(Function), ScriptSurface::Folded(Case.Params));
	}
}

TEST(VessaGUISamplesScriptSurface, HandlersCalledByNameCountAndLog)
{
	VSS::UScriptSurfaceGallery* Gallery = NewObject<VSS::UScriptSurfaceGallery>();
	UClass* Class = Gallery->GetClass();
	// HandleConfirm takes no parameters, so null stands in for the parameter block.
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("HandleConfirm"))), nullptr);
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("HandleConfirm"))), nullptr);
	EXPECT_EQ(Gallery->ConfirmCount, 2);

	// ProcessEvent takes its arguments as raw memory, so this struct has to match the function's
	// parameters in order and type. The compiler doesn't check it: a change to OnGalleryToggle's
	// signature needs the same change here.
	struct FToggleParms
	{
		bool InValue = false;
	};
	FToggleParms On{true};
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("OnGalleryToggle"))), &On);
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("OnGalleryButton"))), nullptr);
	// A function's result comes back in the same block, after its parameters. These getters have
	// none, so ReturnValue stands alone.
	struct FTextParms
	{
		FText ReturnValue;
	};
	FTextParms Total;
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("GetClickTotalText"))), &Total);
	// The toggle and the button make two events; the HandleConfirm calls raise ConfirmCount but
	// don't count here.
	EXPECT_EQ(Total.ReturnValue.ToString(), TEXT("events: 2"));
	FTextParms Log;
	Gallery->ProcessEvent(Class->FindFunctionByName(FName(TEXT("GetEventLogText"))), &Log);
	// The newest event stands first, so the order of the toggle and button calls decides this
	// text.
	EXPECT_EQ(Log.ReturnValue.ToString(), TEXT("02 · Button A clicked\n01 · Toggle -> on"));
}

TEST(VessaGUISamplesScriptSurface, PanelFieldsAreVisibleToScriptsAndCountersAreNotEdited)
{
	// Fields meant to be set in the editor must not be transient, since transient values aren't
	// saved. Those the panel writes itself, such as DropCount and EventLines, must be visible to
	// scripts but closed to editing.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaUIShowcasePanel::StaticClass(), TEXT("MasterVolume"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UVessaUIShowcasePanel::StaticClass(), TEXT("ModalDialogClass"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UVessaUIShowcasePanel::StaticClass(), TEXT("DropCount"), CPF_BlueprintVisible, CPF_Edit},
		{UVessaUIShowcasePanel::StaticClass(), TEXT("LastModalResult"), CPF_BlueprintVisible, CPF_Edit},
		{UVessaUIControlsGalleryPanel::StaticClass(), TEXT("bGalleryToggle"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UVessaUIControlsGalleryPanel::StaticClass(), TEXT("EventLines"), CPF_BlueprintVisible, CPF_Edit},
		{UVessaUIShowcaseTrack::StaticClass(), TEXT("Label"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
	};
	ScriptSurface::ExpectFields(Cases);
}
