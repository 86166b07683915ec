/*
 * Checks which style a control ends up with when its inline record, the project style sheet and a
 * named variant compete. Sheets are written as JSON packages into a temporary folder mounted as
 * content, the settings are pointed at one by path, and the control's setters then bring its
 * Resolved style up to date. One test covers a good sheet, the other paths that give none.
 */
#include "Core/VessaUIControl.h"

#include "Engine/DataAsset.h"
#include "Misc/PackageName.h"
#include "Style/VessaUIStyleSheet.h"
#include "VessaControlsTestTypes.h"
#include "VessaControlsTestWorld.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A data asset of another kind, which a sheet reference must not accept.
class UTestOtherAsset : public UDataAsset
{
	UCLASS_BODY(UTestOtherAsset, UDataAsset, VessaGUIControlsTests)
};

namespace
{
// A content folder mounted at /StyleTests/ for sheets written as JSON packages.
struct FStyleContent
{
	std::filesystem::path Root;
	FStyleContent()
	{
		// The process id keeps test processes that run at the same time out of each other's
		// folders.
		Root = std::filesystem::temp_directory_path() / ("vessa-controls-styles-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Styles");
		FPackageName::RegisterMountPoint(TEXT("/StyleTests/"), FString(Root.string().c_str()) + TEXT("/"));
	}
	~FStyleContent()
	{
		// Unmounts with the same pair of strings that mounted the folder, before the files go.
		FPackageName::UnRegisterMountPoint(TEXT("/StyleTests/"), FString(Root.string().c_str()) + TEXT("/"));
		std::filesystem::remove_all(Root);
	}
	// Writes the package and returns the path the settings name it by.
	FString Write(const char* Name, const std::string& Text) const
	{
		// The temporary stream closes at the end of this statement, so the file is complete before
		// its path is returned.
		std::ofstream(Root / "Styles" / (std::string(Name) + ".json"), std::ios::binary) << Text;
		// The name Sheet gives /StyleTests/Styles/Sheet.Sheet, package first and object second, so
		// the JSON must name its object the same as the file.
		return FString(TEXT("/StyleTests/Styles/")) + FString(Name) + TEXT(".") + FString(Name);
	}
};

void UseSheet(const FString& Path)
{
	// Writes to the shared settings object, so each test sets its own path before it resolves a
	// style.
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = FSoftObjectPath(Path);
}

// A sheet whose button is 50 high, with a variant "Tall" (80) that overrides only the height.
std::string SheetPackage(const char* Name)
{
	// The variant's radius of 9 must never show, because its flag is false. Its height has no flag
	// in the text and so keeps the default, which is set.
	return std::string(R"({ "Objects": [ { "Class": "/Script/VessaGUIControls.VessaUIStyleSheet", "Name": ")") + Name + R"(",
		"Properties": { "Button": { "Height": 50.0, "CornerRadius": 2.0 },
			"ButtonVariants": [ [ "Tall", { "Height": 80.0, "bOverride_CornerRadius": false, "CornerRadius": 9.0 } ] ] } } ] })";
}
}

using FVessaUIStyleResolveTest = FControlsWorld;

TEST_F(FVessaUIStyleResolveTest, SourceAndVariantPickTheEffectiveStyle)
{
	FStyleContent Content;
	UseSheet(Content.Write("Sheet", SheetPackage("Sheet")));
	ASSERT_NE(UVessaUIStyleSheet::GetProjectStyleSheet(), nullptr);

	UTestPartsControl* Control = MakeControl<UTestPartsControl>();
	ASSERT_NE(Control, nullptr);
	Control->Style.Height = 20.0f;
	FVessaButtonStyle Clear = Control->Style;
	// Clears the flags but keeps the values, so a control that ignored the flags would show the
	// inline height of 20.
	for (const FProperty* Field : FVessaButtonStyle::StaticStruct()->GetPropertyLink())
	{
		if (const FBoolProperty* Flag = CastField<FBoolProperty>(Field))
		{
			*const_cast<FBoolProperty*>(Flag)->ContainerPtrToValuePtr<bool>(&Clear) = false;
		}
	}
	const FVessaButtonStyle Fresh = Control->Style;

	struct FCase
	{
		EVessaUIStyleSource Source;
		const TCHAR* Variant;
		const FVessaButtonStyle* Inline;
		float Height;
		float CornerRadius;
	};
	// For Tall, the base height 50 becomes 80 and the radius stays 2. An unknown variant falls
	// back to the base, 50 and 2.
	const FCase Cases[] = {
		{EVessaUIStyleSource::ProjectStyleSheet, nullptr, &Fresh, 50.0f, 2.0f},
		{EVessaUIStyleSource::ProjectStyleSheet, TEXT("Tall"), &Fresh, 80.0f, 2.0f},
		{EVessaUIStyleSource::ProjectStyleSheet, TEXT("Unknown"), &Fresh, 50.0f, 2.0f},
		// An inline record with every flag clear changes nothing of the sheet's style.
		{EVessaUIStyleSource::ProjectStyleSheetOverride, TEXT("Tall"), &Clear, 80.0f, 2.0f},
		// An untouched inline record overrides everything: the inline values show.
		{EVessaUIStyleSource::ProjectStyleSheetOverride, nullptr, &Fresh, 20.0f, 5.0f},
		{EVessaUIStyleSource::Inline, TEXT("Tall"), &Fresh, 20.0f, 5.0f},
	};
	for (const FCase& Case : Cases)
	{
		// This is a plain field write; the setters after it are what refresh Resolved.
		Control->Style = *Case.Inline;
		Control->SetStyleVariant(Case.Variant ? FName(Case.Variant) : NAME_None);
		Control->SetStyleSource(Case.Source);
		EXPECT_EQ(Control->Resolved.Height, Case.Height) << static_cast<int>(Case.Source) << " " << (Case.Variant ? TCHAR_TO_UTF8(Case.Variant) : "");
		EXPECT_EQ(Control->Resolved.CornerRadius, Case.CornerRadius) << static_cast<int>(Case.Source);
	}
}

TEST_F(FVessaUIStyleResolveTest, WithoutAUsableSheetEverySourceShowsTheInlineStyle)
{
	FStyleContent Content;
	UTestOtherAsset* Other = NewObject<UTestOtherAsset>(GetTransientPackage());
	// Rooted because only its path refers to it later, which would not keep it from garbage
	// collection.
	Other->AddToRoot();
	const FString Paths[] = {
		FString(),
		FString(TEXT("/StyleTests/Styles/Missing.Missing")),
		Other->GetPathName(),
	};
	for (const FString& Path : Paths)
	{
		UseSheet(Path);
		EXPECT_EQ(UVessaUIStyleSheet::GetProjectStyleSheet(), nullptr) << TCHAR_TO_UTF8(*Path);
		// A new control for each path carries over nothing resolved under the previous one.
		UTestPartsControl* Control = MakeControl<UTestPartsControl>();
		ASSERT_NE(Control, nullptr);
		Control->Style.Height = 21.0f;
		for (EVessaUIStyleSource Source : {EVessaUIStyleSource::ProjectStyleSheet, EVessaUIStyleSource::ProjectStyleSheetOverride})
		{
			Control->SetStyleSource(Source);
			EXPECT_EQ(Control->Resolved.Height, 21.0f) << TCHAR_TO_UTF8(*Path);
		}
	}
	Other->RemoveFromRoot();
}
