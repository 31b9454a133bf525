; The box is the whole picture, so that the mirrored plant turns about its own middle.
[plant_left]
name=data\images\cafe\episode1\plant.png
frames=1
x=40
y=1050
sprx=-40
spry=-160
bbx=-40
bby=-160
bbxs=80
bbys=160

[plant_right]
name=data\images\cafe\episode1\plant.png
frames=1
x=1360
y=1050
sprx=-40
spry=-160
bbx=-40
bby=-160
bbxs=80
bbys=160
flip_x=1
