#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClientWindowEventHandler.h"
#include "EditorControls.h"
#include "FreeCamera.h"
#include "Kelmar.h"
#include "LevelReport.h"
#include "ObjectText.h"
#include "OutlineMesh.h"
#include "PieceTable.h"
#include "Outlines.h"
#include "World.h"

class RoomEditor;

// The game with its room editor: the application the programs run. In play it is the game
// itself; E switches to the edit mode, in which the room's logic stands still (mechanisms, code
// trees, door passages and camera flights are not advanced), a free camera flies through walls,
// what has no picture is drawn as outlines with a legend, and the mouse and keys edit the room
// (editor/EditorControls.h). E again plays on where the diver was; F5 plays from the camera.
class EditorApp : public ClientWindowEventHandler {
public:
    explicit EditorApp(Kelmar& game);
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    Kelmar& game;
    // The game's own list: the shell plays what the game's frame asked for.
    std::vector<SoundEvent>& soundEvents;

    bool editing = false;
    FreeCamera camera;
    // The grid step of moves, box sizes and placing: one of gridSteps.
    static constexpr float gridSteps[] = {0.5f, 1, 2, 5};
    int gridIndex = 1;
    // The level's displayable the next AddObject places (index in game.levelDisplayables).
    int displayableIndex = 0;
    // The edits of the room being edited; remade when the edited room changes or is reloaded.
    std::unique_ptr<RoomEditor> editor;
    // The live check's findings after the last edit, and the words of the last action.
    std::vector<LevelProblem> problems;
    std::string message;
    // Whether the key table is shown (F1 in the edit mode).
    bool keysShown = false;
    // The building pieces and the boxes each brings (data/Kelmar/pieces.json), and what reading
    // them found.
    PieceTable pieces;
    LevelReport pieceReport;

    bool init();
    void onResize(int width, int height);
    void prepare(float dt);
    void render();
    // The shell's notice ("Paused", "Sound off", ...), drawn by the game over either mode's frame.
    void drawNotice(const std::string& text, float opacity) { game.drawNotice(text, opacity); }

    // ---- the steps, public for the tests that drive an edit session directly ----
    void enterEditMode();
    // Plays on: the diver where it was, or standing where the camera is, facing its way.
    void leaveEditMode(bool fromCamera);
    // One action of the key table.
    void perform(EditorAction action);
    // The click of the mouse at a pixel in cursorRay's coordinates: the nearest thing under it.
    void clickAt(float x, float y);
    float gridStep() const { return gridSteps[gridIndex]; }
    // The room being edited: the game's current room.
    Kelmar::Room* room() const { return game.currentRoom; }

private:
    float viewWidth = 1280, viewHeight = 720;
    World overlayWorld;
    Texture white;
    ObjectApp outlineApp;
    Object3D outlineMesh;
    std::vector<OutlineSegment> segments;
    vec2f lastMouse;
    bool mouseRightWasDown = false;
    // The ray of the last click, whose hits Tab cycles through.
    vec3f lastRayOrigin, lastRayDirection;
    // A drag of the selection with the left button: the point grabbed, in the level plane the
    // drag moves in, and the grid steps along x and y taken so far.
    bool dragging = false;
    vec3f grabPoint;
    int draggedX = 0, draggedY = 0;
    // The level's displayables by name, for the words of the object to add.
    Kelmar::DisplayablesByName displayableNames;

    struct OverlayLine {
        ObjectText text;
        std::string shown;
    };
    // Kept in place: each owns its mesh's GPU buffers.
    std::vector<std::unique_ptr<OverlayLine>> lines;

    void updateCamera(float dt);
    void handleMouse();
    // Moves the selection by whole grid steps after the cursor, in the level plane through the
    // point the click grabbed.
    void dragTo(float x, float y);
    void reload();
    // Edits the next room of the level (step 1) or the previous one (-1).
    void visitRoom(int step);
    std::string displayableLabel(int index) const;
    void runCheck();
    void ensureEditor();
    void selectionOutlines();
    // The selection in a few words for the top line (empty: nothing selected).
    std::string selectionText() const;
    void placeFreeCamera();
    void drawOverlay();
    // Line `index` of the overlay (made on first use) shows `text` at window pixel (x, y).
    void drawLine(size_t index, const std::string& text, float x, float y, float red, float green,
                  float blue);
};
