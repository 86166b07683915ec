/*
 * Gives the demo dialog its title, message and two buttons at construction: cancel first, then
 * confirm as the primary one, each with a Result name that identifies the choice.
 */
#include "VessaUIShowcaseDialog.h"

#define LOCTEXT_NAMESPACE "VessaUIShowcase"

UVessaUIShowcaseDialog::UVessaUIShowcaseDialog()
{
	Title = LOCTEXT("ShowcaseDialogTitle", "确认操作");
	Message = LOCTEXT("ShowcaseDialogMessage", "这是一个 Native.Dialog：遮罩、面板、标题、正文，还有一排真正的 Native.Button。");
	FVessaDialogButton Cancel;
	Cancel.Label = LOCTEXT("ShowcaseDialogCancel", "取消");
	Cancel.Result = FName(TEXT("Cancel"));
	Cancel.bIsPrimary = false;
	FVessaDialogButton Confirm;
	Confirm.Label = LOCTEXT("ShowcaseDialogConfirm", "确定");
	Confirm.Result = FName(TEXT("Confirm"));
	Confirm.bIsPrimary = true;
	Buttons = {Cancel, Confirm};
}

#undef LOCTEXT_NAMESPACE
