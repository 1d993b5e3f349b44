#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Bike.h"
#include "ClientWindowEventHandler.h"
#include "FlatCollideMesh.h"
#include "FlatObject.h"
#include "GLShader.h"
#include "Object3D.h"
#include "ObjectText.h"
#include "RaceTrack.h"
#include "Texture.h"
#include "Traveller.h"
#include "World.h"

// The car-dodging game: a truck drives up a road that scrolls downwards while cars come down
// towards it. A bar spins about the truck's centre; a car touching it costs a life, and a hit
// with no life left ends the game. Points grow with the distance driven times the lane's
// multiplier. Cars come from the script of the cars file, then from its waves drawn at random.
class Example : public ClientWindowEventHandler {
public:
    // One car entry of the cars file.
    struct CarAttributes {
        float x = 0;     // where across the road the car enters
        float speed = 0; // units per second downwards
        float time = 0;  // clock time at which it enters the road
    };

    class Car : public FlatObject {
    public:
        float speed = 7;
        bool active = false;
    };

    static constexpr int carSlots = 30;
    static constexpr const char* carsPath = "data/cars.json";

    Texture fontTexture;
    Texture roadTexture;
    ObjectText distanceText, multiplierText, pointsText, modeText, startText, randomModeText, livesModeText;
    World world;
    World hudWorld;
    // Loaded and bound to the play field's view, never advanced: the view stays put.
    Traveller traveller;
    Bike bike;
    FlatObject player;
    FlatObject bar;
    FlatObject background;
    FlatObject heartIcon;
    FlatObject titlePicture;
    FlatCollideMesh quadOutline;
    Texture barTexture, truckTexture, grassTexture, carTexture, heartTexture, titleTexture;
    Object3D quadMesh;
    Object3D carMeshes[4];
    Object3D backgroundMesh;
    RaceTrack raceTrack;
    Shader basicShader;
    Shader gameOverShader;
    float clock = 0;
    Car cars[carSlots];
    std::deque<CarAttributes> carQueue;
    std::vector<std::vector<CarAttributes>> patterns;
    float roadScroll = 200;
    float distance = 0;
    float points = 0;
    float sinceReset = 0;
    float barYaw = 0;
    bool gameOver = false;
    float multiplier = 3;
    float startTime = 0;
    int32_t startLives = 0;
    int32_t lives = 0;
    float hitTimer = 0;
    bool playing = false;

    // Every file the scene could not use, one line each naming the file; empty when all loaded.
    std::vector<std::string> problems;

    Example();
    // False when a picture, mesh, outline, shader or the cars file is missing or broken (each
    // named in problems). The camera script is only reported.
    bool init();
    void onResize(int width, int height);
    void prepare(float dt);
    void render();
    void shutdown();
    // Starts a game: truck, bar and car slots afresh, the cars file read again.
    void reset();
    // Reads the script and the waves. A file that cannot be read, or that lacks a wave or a
    // number of an entry, is refused with one line (returned, in problems and on standard
    // error) and changes nothing; an empty string when it was read.
    std::string loadCarsFile(const std::string& path);

private:
    // The strings the changing texts show; the texts keep pointers to them.
    char distanceString[16] = "";
    char multiplierString[16] = "";
    char pointsString[16] = "";

    void show(ObjectText& text, char* shown, const char* now);
    void problem(const std::string& line);
};
