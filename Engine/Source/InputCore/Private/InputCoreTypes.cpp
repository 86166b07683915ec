#include "InputCoreTypes.h"

const FKey EKeys::AnyKey(TEXT("AnyKey"));
const FKey EKeys::LeftMouseButton(TEXT("LeftMouseButton"));
const FKey EKeys::RightMouseButton(TEXT("RightMouseButton"));
const FKey EKeys::MiddleMouseButton(TEXT("MiddleMouseButton"));
const FKey EKeys::Enter(TEXT("Enter"));
const FKey EKeys::Escape(TEXT("Escape"));
const FKey EKeys::SpaceBar(TEXT("SpaceBar"));
const FKey EKeys::Tab(TEXT("Tab"));
const FKey EKeys::Left(TEXT("Left"));
const FKey EKeys::Right(TEXT("Right"));
const FKey EKeys::Up(TEXT("Up"));
const FKey EKeys::Down(TEXT("Down"));
const FKey EKeys::Gamepad_FaceButton_Bottom(TEXT("Gamepad_FaceButton_Bottom"));
const FKey EKeys::Gamepad_FaceButton_Right(TEXT("Gamepad_FaceButton_Right"));
const FKey EKeys::Gamepad_LeftX(TEXT("Gamepad_LeftX"));
const FKey EKeys::Gamepad_LeftY(TEXT("Gamepad_LeftY"));

bool FKey::IsMouseButton() const { return KeyName.ToString().EndsWith(TEXT("MouseButton")); }
bool FKey::IsGamepadKey() const { return KeyName.ToString().StartsWith(TEXT("Gamepad_")); }
const FKey EKeys::TouchKeys[11] = {FKey(TEXT("Touch1")), FKey(TEXT("Touch2")), FKey(TEXT("Touch3")), FKey(TEXT("Touch4")),
	FKey(TEXT("Touch5")), FKey(TEXT("Touch6")), FKey(TEXT("Touch7")), FKey(TEXT("Touch8")), FKey(TEXT("Touch9")), FKey(TEXT("Touch10")),
	FKey(TEXT("Touch11"))};

bool FKey::IsTouch() const
{
	for (const FKey& Touch : EKeys::TouchKeys)
	{
		if (Touch == *this)
		{
			return true;
		}
	}
	return false;
}
