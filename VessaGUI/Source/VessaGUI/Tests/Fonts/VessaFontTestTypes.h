#pragma once
// Fixture fonts and texts for the font tests. The fixture files come from Debian packages; a
// test reads the facts it relies on through FreeType and fails naming the package when they differ.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Visuals/VessaText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

inline const TCHAR* DejaVuSansPath = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const TCHAR* MicroHeiPath = TEXT("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
inline const TCHAR* TerminusPath = TEXT("/usr/share/fonts/opentype/terminus/terminus-normal.otb");

// A FreeType font with no atlas of its own, for tests of the face and chain alone.
class UTestFreeTypeFont : public UVessaUIFontData_FreeTypeRender
{
	UCLASS_BODY(UTestFreeTypeFont, UVessaUIFontData_FreeTypeRender, VessaGUITests)

public:
	virtual UTexture2DArray* CreateFontTexture(int32, int32) override { return nullptr; }
};

class UCountingText : public UVessaText
{
	UCLASS_BODY(UCountingText, UVessaText, VessaGUITests)

public:
	int32 FontChanged = 0;
	int32 TextureChanged = 0;
	virtual void OnFontChanged() override { ++FontChanged; }
	virtual void OnFontTextureChanged() override { ++TextureChanged; }
};

// Opens a face straight through FreeType to read a fixture fact; closes it on scope exit.
struct FFixtureFace
{
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
	FFixtureFace(const TCHAR* Path, int32 Index)
	{
		FT_Init_FreeType(&Library);
		if (FT_New_Face(Library, TCHAR_TO_UTF8(Path), Index, &Face) != 0)
		{
			Face = nullptr;
		}
	}
	~FFixtureFace() { FT_Done_FreeType(Library); }
};
