/*
 * Checks that CollisionMeshBuilder's replace, insert and remove leave exactly the mesh that a
 * whole reTriangulateFromTriangleIntersections of the current boxes would give. That covers the
 * same triangles in the same order, with the same normals, colours and texture coordinates.
 * Scripted edits of a small room are checked first, then seeded random edits of a crowded room.
 * Two further tests check refusals. An edit that would pass the 16-bit index limit returns
 * tooManyVertices and keeps boxes and mesh as they were, and an out-of-range index returns
 * noSuchBox.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CollisionMeshBuilder.h"
#include "Diagnostics.h"
#include "RoomBoxes.h"

using roomboxes::box;

namespace {

// The whole rebuild of the same boxes, without its "Impossible!" lines.
Object3D wholeRebuild(std::vector<KelmarCollider> boxes) {
    // Per-box meshes are built first, then the whole set is cut against itself into out.
    std::vector<Object3D> meshes = roomboxes::boxMeshes(boxes);
    Object3D out;
    // Diagnostics are switched off only around the rebuild, so its "Impossible!" lines stay quiet,
    // then switched back on.
    setDiagnosticsEnabled(false);
    const bool ok = reTriangulateFromTriangleIntersections(out, boxes.data(), meshes.data(),
                                                           static_cast<int>(boxes.size()));
    setDiagnosticsEnabled(true);
    EXPECT_TRUE(ok);
    return out;
}

// Same triangles in the same order, bit for bit, with the same texture coordinates and normals.
void expectWholeRebuild(const CollisionMeshBuilder& builder) {
    const Object3D want = wholeRebuild(builder.boxes());
    const Object3D& got = builder.mesh();
    ASSERT_EQ(got.points.size(), want.points.size());
    ASSERT_EQ(got.texCoords.size(), want.texCoords.size());
    ASSERT_EQ(got.normals.size(), want.normals.size());
    ASSERT_EQ(got.colors.size(), want.colors.size());
    for (size_t i = 0; i < want.points.size(); ++i) {
        // Exact equality is used, not a tolerance, because the incremental mesh must match bit for
        // bit.
        ASSERT_TRUE(got.points[i] == want.points[i]) << "point " << i;
        ASSERT_TRUE(got.normals[i] == want.normals[i]) << "normal " << i;
        ASSERT_TRUE(got.colors[i] == want.colors[i]) << "colour " << i;
        ASSERT_EQ(got.texCoords[i].x, want.texCoords[i].x) << "texture coordinate " << i;
        ASSERT_EQ(got.texCoords[i].y, want.texCoords[i].y) << "texture coordinate " << i;
    }
    EXPECT_EQ(got.indices, want.indices);
}

// A room as rooms are built: one water volume, a floor slab under it, a wall across it, a pillar
// through the floor, a ledge floating in the water and a water pocket reaching out of it.
std::vector<KelmarCollider> smallRoom() {
    // The last argument marks a water volume. Edits address boxes by their position in this list.
    return {
        box(0, 0, 0, 20, 20, 10, true),    // 0 water
        box(-2, -2, -2, 22, 22, 1, false), // 1 floor
        box(8, -2, -2, 9, 12, 12, false),  // 2 wall
        box(14, 14, -2, 15, 15, 6, false), // 3 pillar
        box(2, 14, 4, 6, 18, 5, false),    // 4 ledge
        box(18, 5, 3, 26, 9, 7, true),     // 5 pocket
    };
}

struct Edit {
    const char* name;
    enum { replace, insert, remove } kind;
    // For replace and remove this is the box's position; for insert it is the position the new box
    // takes.
    int index;
    KelmarCollider box;
    int recut; // boxes the edit must re-cut, or -1 when not checked
};

} // namespace

TEST(CollisionMeshBuilder, EachEditGivesTheWholeRebuildsMesh) {
    // Edits apply in sequence, so indices refer to the list left by earlier edits. After inserts
    // at 6, 7 and 0, the wall sits at 3 and the first water at 1. After those two removals, seven
    // boxes remain and 6 is the last.
    const Edit edits[] = {
        {"move the ledge within the water", Edit::replace, 4, box(3, 13, 4.5f, 7, 17, 5.5f, false), 2},
        {"move the ledge into the wall", Edit::replace, 4, box(6, 4, 4, 10, 8, 5, false), 3},
        {"move the ledge out of the wall", Edit::replace, 4, box(2, 14, 4, 6, 18, 5, false), 3},
        {"move the ledge against the wall's face", Edit::replace, 4, box(4, 4, 4, 8, 8, 5, false), -1},
        {"move the pillar by steps not exact in binary", Edit::replace, 3,
         box(14.1f, 13.7f, -2, 15.1f, 14.7f, 6, false), -1},
        {"shrink the wall below the water's top", Edit::replace, 2, box(8, -2, -2, 9, 12, 6, false), -1},
        {"turn the pocket solid", Edit::replace, 5, box(18, 5, 3, 26, 9, 7, false), -1},
        {"add a pillar through the ledge", Edit::insert, 6, box(4.5f, 5, -2, 5.5f, 6, 9, false), -1},
        {"add a box touching the pillar in one corner", Edit::insert, 7,
         box(15.1f, 14.7f, 6, 16, 15.5f, 7, false), -1},
        {"insert a second water volume first", Edit::insert, 0, box(10, 10, 2, 30, 16, 8, true), -1},
        {"delete the wall", Edit::remove, 3, {}, -1},
        {"delete the first water volume", Edit::remove, 1, {}, -1},
        {"delete the last box", Edit::remove, 6, {}, -1},
    };
    CollisionMeshBuilder builder;
    // The edits start from a successful full build.
    ASSERT_EQ(builder.build(smallRoom()), MeshEdit::done);
    expectWholeRebuild(builder);
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const MeshEdit result = e.kind == Edit::replace  ? builder.replace(e.index, e.box)
                                : e.kind == Edit::insert ? builder.insert(e.index, e.box)
                                                         : builder.remove(e.index);
        ASSERT_EQ(result, MeshEdit::done);
        if (e.recut >= 0) {
            EXPECT_EQ(builder.recutCount(), e.recut);
        }
        expectWholeRebuild(builder);
    }
}

// A 40-box room with many faces crossing and touching: random moves, resizes, additions and
// deletions, each compared with the whole rebuild.
TEST(CollisionMeshBuilder, RandomEditsOfACrowdedRoomGiveTheWholeRebuildsMesh) {
    CollisionMeshBuilder builder;
    ASSERT_EQ(builder.build(roomboxes::stressRoom()), MeshEdit::done);
    expectWholeRebuild(builder);
    // A fixed seed makes the twelve edits repeat run to run.
    roomboxes::Lcg rng(11);
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int count = static_cast<int>(builder.boxes().size());
        // The index runs from 1 to count - 1, so box 0 is never edited.
        const int index = 1 + static_cast<int>(rng.next() % (count - 1)); // the hall's water stays
        KelmarCollider moved = builder.boxes()[index];
        const vec3f shift(rng.grid(-4, 4, 0.5f), rng.grid(-4, 4, 0.5f), rng.grid(-2, 2, 0.25f));
        // The step cycles through move, resize, duplicate and delete, so twelve steps give three
        // of each.
        switch (step % 4) {
        case 0: // move
            moved.aabb = AABB(moved.aabb.min + shift, moved.aabb.max + shift);
            ASSERT_EQ(builder.replace(index, moved), MeshEdit::done);
            break;
        case 1: // grow or shrink by the top face
            // The top is kept at least 0.5 above the bottom. For example, shift.z = -2 lowers the
            // top by 6 unless that would pass the clamp.
            moved.aabb.max.z = std::max(moved.aabb.min.z + 0.5f, moved.aabb.max.z + shift.z * 3);
            ASSERT_EQ(builder.replace(index, moved), MeshEdit::done);
            break;
        case 2: // duplicate, moved
            moved.aabb = AABB(moved.aabb.min + shift, moved.aabb.max + shift);
            ASSERT_EQ(builder.insert(index, moved), MeshEdit::done);
            break;
        default:
            ASSERT_EQ(builder.remove(index), MeshEdit::done);
        }
        // Each edit re-cuts fewer boxes than the room held before it.
        EXPECT_LT(builder.recutCount(), count);
        expectWholeRebuild(builder);
    }
}

// 1819 separate cubes in one water volume need 65 520 vertices, within what 16-bit indices
// address; one more cube in the water needs 65 556. A cube out of the water gives nothing.
TEST(CollisionMeshBuilder, AnEditPastTheIndexLimitIsRefusedAndChangesNothing) {
    std::vector<KelmarCollider> boxes = {box(0, 0, 0, 61, 61, 5, true)};
    // The loop stops at 1820 boxes: the water plus 1819 cubes. They fill 30 columns (x = 1, 3,
    // ..., 59) by 30 rows per layer, giving 900 + 900 + 19 cubes at z = 0.5, 2 and 3.5.
    for (int i = 0; boxes.size() < 1820; ++i) { // rows of 30, layers of 900
        const float x = static_cast<float>(1 + 2 * (i % 30)), y = static_cast<float>(1 + 2 * (i / 30 % 30));
        const float z = 0.5f + 1.5f * static_cast<float>(i / 900);
        boxes.push_back(box(x, y, z, x + 0.5f, y + 0.5f, z + 0.5f, false));
    }
    // This cube lies outside the water, adds no vertices and becomes box 1820.
    boxes.push_back(box(100, 100, 100, 101, 101, 101, false));
    CollisionMeshBuilder builder;
    ASSERT_EQ(builder.build(boxes), MeshEdit::done);
    // 65520 = 1819 * 36. One more cube in the water adds 36 to reach 65556, past 65536.
    ASSERT_EQ(builder.mesh().getVertexCount(), 65520u);

    const Object3D before = builder.mesh();
    const KelmarCollider extra = box(59.5f, 59.5f, 4, 60, 60, 4.5f, false);
    // Both inserting the in-water cube and replacing the outside cube with it would add 36
    // vertices, so both are refused.
    EXPECT_EQ(builder.insert(3, extra), MeshEdit::tooManyVertices);
    EXPECT_EQ(builder.replace(1820, extra), MeshEdit::tooManyVertices);
    // A refused edit leaves the box list, the box at 1820 and the mesh unchanged.
    EXPECT_EQ(builder.boxes().size(), 1821u);
    EXPECT_TRUE(builder.boxes()[1820].aabb.min == vec3f(100, 100, 100));
    EXPECT_EQ(builder.mesh().points.size(), before.points.size());
    EXPECT_EQ(builder.mesh().indices, before.indices);

    const std::string message = meshEditMessage(MeshEdit::tooManyVertices);
    EXPECT_NE(message.find("65536"), std::string::npos);
    // The message names the limit and fits on one line.
    EXPECT_EQ(message.find('\n'), std::string::npos);

    boxes.push_back(extra);
    // A refused full build empties the builder, unlike a refused edit.
    EXPECT_EQ(builder.build(boxes), MeshEdit::tooManyVertices);
    EXPECT_TRUE(builder.boxes().empty());
    EXPECT_EQ(builder.mesh().getVertexCount(), 0u);
}

TEST(CollisionMeshBuilder, EditsOfBoxesThatDoNotExistAreRefused) {
    CollisionMeshBuilder builder;
    ASSERT_EQ(builder.build(smallRoom()), MeshEdit::done);
    const Object3D before = builder.mesh();
    const KelmarCollider any = box(0, 0, 0, 1, 1, 1, false);
    // With six boxes, replace and remove accept 0 to 5, and insert accepts 0 to 6.
    EXPECT_EQ(builder.replace(6, any), MeshEdit::noSuchBox);
    EXPECT_EQ(builder.replace(-1, any), MeshEdit::noSuchBox);
    EXPECT_EQ(builder.insert(7, any), MeshEdit::noSuchBox);
    EXPECT_EQ(builder.remove(6), MeshEdit::noSuchBox);
    EXPECT_EQ(builder.boxes().size(), 6u);
    EXPECT_EQ(builder.mesh().indices, before.indices);
}
