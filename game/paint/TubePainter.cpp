#include "game/paint/TubePainter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/spline/Spline.h"

bool TubePainter::SameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

int TubePainter::RowOf(int index) const {
    const int row = textureSize - 1 - index;
    // Mirror wrapping: the row just below the strip reads as its first row.
    return row < 0 ? -row - 1 : row;
}

namespace {

int CellsAlong(const Spline* spline) {
    const float length = spline != nullptr ? spline->Length(0.0f, 1.0f) : 0.0f;
    return TubePainter::kCellsPerUnit * static_cast<int>(length);
}

// A piece shorter than one unit still gets one cell, so painting it is never a fault.
std::shared_ptr<Texture2D> MakeStrip(int cells) {
    return std::make_shared<Texture2D>(1, cells > 0 ? cells : 1, TextureFormat::RGBAFloat, false);
}

}  // namespace

void TubePainter::Awake() {
    if (GetComponent<MeshRenderer>() == nullptr) return;
    spareStrip_ = MakeStrip(CellsAlong(GetComponent<Spline>()));
    spareMaterial_ = std::make_shared<Material>();
}

void TubePainter::Init() {
    spline = GetComponent<Spline>();
    textureSize = CellsAlong(spline);
    const int height = textureSize > 0 ? textureSize : 1;
    paintTex = spareStrip_ && spareStrip_->height() == height ? std::move(spareStrip_) : MakeStrip(textureSize);
    spareStrip_.reset();
    paintTex->wrapMode = TextureWrapMode::Mirror;
    paintTex->filterMode = FilterMode::Point;
    rend = GetComponent<MeshRenderer>();
    PaintTexture(0, textureSize, Color::White());
    if (rend == nullptr) return;
    if (spareMaterial_ && rend->sharedMaterial() && !rend->HasMaterialInstance()) {
        // The renderer's own copy of its material, as material() would make, in the spare's memory.
        *spareMaterial_ = *rend->sharedMaterial();
        spareMaterial_->mainTexture = paintTex;
        rend->SetSharedMaterial(std::move(spareMaterial_));
    } else {
        rend->material().mainTexture = paintTex;
    }
    spareMaterial_.reset();
}

int TubePainter::Paint(Vec3 from, Vec3 to, Color color) {
    Stroke none;
    return Paint(from, to, color, none);
}

int TubePainter::Paint(Vec3 from, Vec3 to, Color color, Stroke& last) {
    if (!paintTex) Init();
    if (spline == nullptr) return 0;
    // The piece stays where the level put it, so a point's track position does not change.
    // A rider moves a little a frame, so the stroke's end is where the search starts.
    const bool here = last.painter == Id();
    const double pf = here && last.point == from ? last.position : spline->Project(from);
    const float end = here ? spline->Project(to, last.position) : spline->Project(to);
    last = Stroke{Id(), to, end};
    const double pt = end;
    const int a = static_cast<int>(pf * textureSize);
    const int b = static_cast<int>(pt * textureSize);
    return PaintTexture(a, b, color);
}

int TubePainter::PaintTexture(int from, int to, Color color) {
    int count = 0;
    const int step = from <= to ? 1 : -1;
    const int cells = std::abs(from - to) + 1;
    const int lastRow = paintTex->height() - 1;
    for (int k = 0, i = from; k < cells; ++k, i += step) {
        const int row = std::min(RowOf(i), lastRow);
        const Color read = paintTex->GetPixel(0, row);
        paintTex->SetPixel(0, row, color);
        if (!SameColor(read, color)) ++count;
    }
    needsRefresh = true;
    return count;
}

void TubePainter::Update() {
    if (!needsRefresh) return;
    paintTex->Apply();
    needsRefresh = false;
}
