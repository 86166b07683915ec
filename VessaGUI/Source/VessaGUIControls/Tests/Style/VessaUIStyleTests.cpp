/*
 * Checks the style records, the overlay that copies flagged fields from one record to another, and
 * the sheet lookup that lays a variant over a base. The first test walks the properties by
 * reflection and confirms the pairing of flag and value, so a field added to a listed record is
 * covered without an edit. The others use small records with telling values to show which side
 * each field came from. No world is needed.
 */
#include "Style/VessaUIStyle.h"
#include "Style/VessaUIStyleSheet.h"
#include "Style/VessaUIStyles.h"

#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Every value field comes right after its flag, and every flag of a fresh record is set.
template <typename TRecord>
void ExpectFlagBeforeEveryField(const TCHAR* Name)
{
	const TRecord Record;
	const TArray<FProperty*>& Fields = TRecord::StaticStruct()->GetPropertyLink();
	// An odd count means a flag or a value without its partner. The check has to stop the
	// function, because the loop reads the field at Index + 1.
	ASSERT_EQ(Fields.Num() % 2, 0) << TCHAR_TO_UTF8(Name);
	for (int32 Index = 0; Index < Fields.Num(); Index += 2)
	{
		const FBoolProperty* Flag = CastField<FBoolProperty>(Fields[Index]);
		// A failed assertion leaves only this helper, so the caller still goes on to the remaining
		// record types.
		ASSERT_NE(Flag, nullptr) << TCHAR_TO_UTF8(Name) << " field " << Index;
		// For a value named Height the field before it must be bOverride_Height.
		EXPECT_EQ(Flag->GetName(), TEXT("bOverride_") + Fields[Index + 1]->GetName()) << TCHAR_TO_UTF8(Name);
		EXPECT_TRUE(Flag->GetPropertyValue_InContainer(&Record)) << TCHAR_TO_UTF8(*Flag->GetName());
	}
}
}

TEST(VessaUIStyleRecords, EveryFieldHasItsFlagFirstAndFreshRecordsOverrideEverything)
{
	ExpectFlagBeforeEveryField<FVessaBorderStyle>(TEXT("Border"));
	ExpectFlagBeforeEveryField<FVessaButtonStyle>(TEXT("Button"));
	ExpectFlagBeforeEveryField<FVessaToggleStyle>(TEXT("Toggle"));
	ExpectFlagBeforeEveryField<FVessaRadioButtonStyle>(TEXT("RadioButton"));
	ExpectFlagBeforeEveryField<FVessaSliderStyle>(TEXT("Slider"));
	ExpectFlagBeforeEveryField<FVessaProgressBarStyle>(TEXT("ProgressBar"));
	ExpectFlagBeforeEveryField<FVessaSpinBoxStyle>(TEXT("SpinBox"));
	ExpectFlagBeforeEveryField<FVessaTextInputStyle>(TEXT("TextInput"));
	ExpectFlagBeforeEveryField<FVessaDropdownStyle>(TEXT("Dropdown"));
	ExpectFlagBeforeEveryField<FVessaScrollBarStyle>(TEXT("ScrollBar"));
	ExpectFlagBeforeEveryField<FVessaScrollBoxStyle>(TEXT("ScrollBox"));
	ExpectFlagBeforeEveryField<FVessaListStyle>(TEXT("List"));
	ExpectFlagBeforeEveryField<FVessaTileViewStyle>(TEXT("TileView"));
	ExpectFlagBeforeEveryField<FVessaTreeViewStyle>(TEXT("TreeView"));
	ExpectFlagBeforeEveryField<FVessaTabViewStyle>(TEXT("TabView"));
	ExpectFlagBeforeEveryField<FVessaDialogStyle>(TEXT("Dialog"));
	ExpectFlagBeforeEveryField<FVessaExpandableAreaStyle>(TEXT("ExpandableArea"));
	ExpectFlagBeforeEveryField<FVessaInputKeySelectorStyle>(TEXT("InputKeySelector"));
	ExpectFlagBeforeEveryField<FVessaRingMenuStyle>(TEXT("RingMenu"));
	ExpectFlagBeforeEveryField<FVessaThrobberStyle>(TEXT("Throbber"));
	ExpectFlagBeforeEveryField<FVessaRichTextStyle>(TEXT("RichText"));
	ExpectFlagBeforeEveryField<FVessaMenuAnchorStyle>(TEXT("MenuAnchor"));

	// Transparent defaults keep the colour of their opaque sibling.
	EXPECT_EQ(FVessaListStyle().RowNormal, FColor(0, 0, 0, 0));
	// All four channels are compared, so a plain transparent black would fail although it looks
	// the same on screen.
	EXPECT_EQ(FVessaToggleStyle().TickUnchecked, FColor(0x00, 0x77, 0xFF, 0));
	EXPECT_EQ(FVessaRadioButtonStyle().DotUnchecked, FColor(0x00, 0x77, 0xFF, 0));
	EXPECT_EQ(FVessaTextInputStyle().SelectionColor, FColor(0x60, 0x8C, 0xC8, 128));
	EXPECT_EQ(FVessaUIStateFaces().DisabledForeground, FColor(255, 255, 255, 128));
}

TEST(VessaUIStyleOverlay, CopiesExactlyTheFlaggedFieldsWholeAndNeverTheFlags)
{
	FVessaButtonStyle Target;
	Target.bOverride_Normal = false;
	FVessaButtonStyle Source;
	Source.Hovered = FColor(1, 2, 3, 4);
	Source.Normal = FColor(9, 9, 9, 9);
	Source.Height = 99.0f;
	// Copied before the flags are changed, so both records carry the same values and differ in
	// their flags alone.
	FVessaButtonStyle NoFlags = Source;
	// Leaves Source with the Hovered flag alone and NoFlags with none.
	for (const FProperty* Field : FVessaButtonStyle::StaticStruct()->GetPropertyLink())
	{
		if (const FBoolProperty* Flag = CastField<FBoolProperty>(Field))
		{
			*const_cast<FBoolProperty*>(Flag)->ContainerPtrToValuePtr<bool>(&Source) = Flag->GetName() == TEXT("bOverride_Hovered");
			*const_cast<FBoolProperty*>(Flag)->ContainerPtrToValuePtr<bool>(&NoFlags) = false;
		}
	}

	// With no flag set the overlay must change nothing, which is checked over the whole record and
	// not field by field.
	FVessaButtonStyle Unchanged = Target;
	VessaUIStyle::ApplyOverriddenFields(Unchanged, NoFlags);
	EXPECT_TRUE(FVessaButtonStyle::StaticStruct()->CompareScriptStruct(&Unchanged, &Target, 0));

	VessaUIStyle::ApplyOverriddenFields(Target, Source);
	EXPECT_EQ(Target.Hovered, FColor(1, 2, 3, 4));
	EXPECT_EQ(Target.Normal, FVessaButtonStyle().Normal);
	// 38 is the default height; the 99 in Source stays behind because its flag was cleared.
	EXPECT_EQ(Target.Height, 38.0f);
	EXPECT_FALSE(Target.bOverride_Normal);
	// The same flag is false in Source by now, so finding it still true here shows that flags are
	// not copied along.
	EXPECT_TRUE(Target.bOverride_Height);

	// A nested record goes as one value, whatever its own flags say.
	FVessaDialogStyle Dialog;
	FVessaDialogStyle Variant;
	// The dialog's own flag for Button is still set, so the whole button is copied, with its
	// height of 12 and its cleared inner flag. PanelSize has its flag off at the outer level and
	// keeps 420 x 200.
	Variant.Button.Height = 12.0f;
	Variant.Button.bOverride_Height = false;
	Variant.PanelSize = FVector2D(1.0, 1.0);
	Variant.bOverride_PanelSize = false;
	VessaUIStyle::ApplyOverriddenFields(Dialog, Variant);
	EXPECT_EQ(Dialog.Button.Height, 12.0f);
	EXPECT_FALSE(Dialog.Button.bOverride_Height);
	EXPECT_EQ(Dialog.PanelSize, FVector2D(420.0, 200.0));

	// Missing arguments do nothing.
	VessaUIStyle::ApplyOverriddenFields(nullptr, &Target, &Source);
	// Each of the three calls leaves out another argument: the type, the target or the source.
	VessaUIStyle::ApplyOverriddenFields(FVessaButtonStyle::StaticStruct(), nullptr, &Source);
	VessaUIStyle::ApplyOverriddenFields(FVessaButtonStyle::StaticStruct(), &Target, nullptr);
}

TEST(VessaUIStyleSheet, LookupLaysTheNamedVariantOverTheBaseAndKeepsTheBasesFlags)
{
	UVessaUIStyleSheet* Sheet = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
	Sheet->Button.Height = 50.0f;
	// The base is copied whole, so 50 is returned although this flag is off, and the cleared flag
	// comes along.
	Sheet->Button.bOverride_Height = false;
	FVessaButtonStyle Big;
	Big.Height = 80.0f;
	// With this flag off, the colour of the variant must not reach the result.
	Big.bOverride_Normal = false;
	Big.Normal = FColor(1, 1, 1, 1);
	Sheet->ButtonVariants.Add(FName(TEXT("Big")), Big);

	struct FCase
	{
		FName Variant;
		float Height;
	};
	for (const FCase& Case : {FCase{NAME_None, 50.0f}, FCase{FName(TEXT("Missing")), 50.0f}, FCase{FName(TEXT("Big")), 80.0f}})
	{
		FVessaButtonStyle Out;
		// No row expects -1, so a lookup that left the record alone would fail.
		Out.Height = -1.0f;
		FVessaButtonStyle& Result = VessaControls::LookupButtonStyle(*Sheet, Out, Case.Variant);
		EXPECT_EQ(&Result, &Out);
		EXPECT_EQ(Out.Height, Case.Height) << TCHAR_TO_UTF8(*Case.Variant.ToString());
		EXPECT_EQ(Out.Normal, FVessaButtonStyle().Normal);
		// This holds for Big too: its own height flag is set, but the overlay brings over the 80
		// and not the flag.
		EXPECT_FALSE(Out.bOverride_Height);
	}
	// The sheet itself is never written.
	EXPECT_EQ(Sheet->Button.Height, 50.0f);
	// A sheet never edited yields the record defaults for every type.
	UVessaUIStyleSheet* Fresh = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
	FVessaTreeViewStyle Tree;
	// Zeroed first, so the 16 can only come from the sheet. The sheet has no variant named Any, so
	// its base is used.
	Tree.IndentPerLevel = 0.0f;
	EXPECT_EQ(VessaControls::LookupTreeViewStyle(*Fresh, Tree, FName(TEXT("Any"))).IndentPerLevel, 16.0f);
}
