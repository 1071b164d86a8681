-- A history written before it kept what each cross came to: the tables of
-- the sends and their step rows only. Six sends: a clock setting from
-- before step rows were kept, one taken whole, one with an item refused,
-- one stopped in an item's answer, one cut off (the program killed), and a
-- brightness setting whose transmitter went away.
CREATE TABLE List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, Name TEXT);
CREATE TABLE Bright (ID INTEGER, Bright INTEGER, Brightauto INTEGER, Name TEXT);
CREATE TABLE Bright2 (ID INTEGER, Bright INTEGER, Brightauto INTEGER);
CREATE TABLE NormalTimePeriod (ID INTEGER, time1 TEXT);
CREATE TABLE SpecialTimePeriod (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, time1 TEXT);
CREATE TABLE Program (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Path TEXT);
CREATE TABLE Sn (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect INTEGER, Master INTEGER);
CREATE TABLE SYNtime (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatimes TEXT);
CREATE TABLE Outcome (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step TEXT, Item INTEGER, Result TEXT, Answer INTEGER, Expected INTEGER, Detail TEXT);
CREATE TABLE CrossVersion (No INTEGER PRIMARY KEY AUTOINCREMENT, Sn TEXT, Datatime TEXT, Version TEXT);
INSERT INTO List (ID, Datatime, Name) VALUES (0, '2024-03-01 08:00:00', 'RÉGLER L''HEURE');
INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (1, 'LD010-0006', -1, 0);
INSERT INTO List (ID, Datatime, Name) VALUES (4, '2024-03-02 08:00:00', 'Programme normal');
INSERT INTO List (ID, Datatime, Name) VALUES (4, '2024-03-03 08:00:00', 'Programme normal');
INSERT INTO List (ID, Datatime, Name) VALUES (4, '2024-03-04 08:00:00', 'Programme normal');
INSERT INTO List (ID, Datatime, Name) VALUES (4, '2024-03-05 08:00:00', 'Programme normal');
INSERT INTO List (ID, Datatime, Name) VALUES (1, '2024-03-06 08:00:00', 'LUMINOSITÉ');
INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (2, 'LD010-0006', -1, -1), (2, 'HD110-0042', -1, -1),
    (3, 'LD010-0006', -1, -1), (3, 'HD110-0042', -1, -1), (4, 'LD010-0006', -1, -1), (4, 'HD110-0042', -1, -1),
    (5, 'LD010-0006', -1, -1), (5, 'HD110-0042', -1, -1), (6, 'LD010-0006', -1, 0), (6, 'HD110-0042', -1, 0);
-- Taken whole.
INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES
    (2, 'LD010-0006', 'master', 0, 'accepted', 170, 170, ''), (2, 'HD110-0042', 'master', 0, 'accepted', 170, 170, ''),
    (2, 'LD010-0006', 'clock', 0, 'accepted', 6, 6, ''), (2, 'LD010-0006', 'item', 1, 'accepted', 60, 60, ''),
    (2, 'LD010-0006', 'item', 2, 'accepted', 61, 61, ''), (2, 'HD110-0042', 'clock', 0, 'accepted', 6, 6, ''),
    (2, 'HD110-0042', 'item', 1, 'accepted', 60, 60, ''), (2, 'HD110-0042', 'item', 2, 'accepted', 61, 61, ''),
    (2, 'LD010-0006', 'start-display', 0, 'accepted', -1, -1, ''),
    (2, 'HD110-0042', 'start-display', 0, 'accepted', -1, -1, '');
-- The second cross refused its second item.
INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES
    (3, 'LD010-0006', 'master', 0, 'accepted', 170, 170, ''), (3, 'HD110-0042', 'master', 0, 'accepted', 170, 170, ''),
    (3, 'LD010-0006', 'clock', 0, 'accepted', 6, 6, ''), (3, 'LD010-0006', 'item', 1, 'accepted', 60, 60, ''),
    (3, 'LD010-0006', 'item', 2, 'accepted', 61, 61, ''), (3, 'HD110-0042', 'clock', 0, 'accepted', 6, 6, ''),
    (3, 'HD110-0042', 'item', 1, 'accepted', 60, 60, ''), (3, 'HD110-0042', 'item', 2, 'refused', 21, 61, ''),
    (3, 'LD010-0006', 'start-display', 0, 'accepted', -1, -1, ''),
    (3, 'HD110-0042', 'start-display', 0, 'accepted', -1, -1, '');
-- Stopped by the operator while the first cross's first item awaited its answer.
INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES
    (4, 'LD010-0006', 'master', 0, 'accepted', 170, 170, ''), (4, 'HD110-0042', 'master', 0, 'accepted', 170, 170, ''),
    (4, 'LD010-0006', 'clock', 0, 'accepted', 6, 6, ''), (4, 'LD010-0006', 'item', 1, 'cancelled', -1, -1, 'in-flight'),
    (4, 'LD010-0006', 'item', 2, 'skipped', -1, -1, ''), (4, 'HD110-0042', 'clock', 0, 'skipped', -1, -1, ''),
    (4, 'HD110-0042', 'item', 1, 'skipped', -1, -1, ''), (4, 'HD110-0042', 'item', 2, 'skipped', -1, -1, ''),
    (4, 'LD010-0006', 'start-display', 0, 'skipped', -1, -1, ''),
    (4, 'HD110-0042', 'start-display', 0, 'skipped', -1, -1, '');
-- Killed during the first cross's second item.
INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES
    (5, 'LD010-0006', 'master', 0, 'accepted', 170, 170, ''), (5, 'HD110-0042', 'master', 0, 'accepted', 170, 170, ''),
    (5, 'LD010-0006', 'clock', 0, 'accepted', 6, 6, ''), (5, 'LD010-0006', 'item', 1, 'accepted', 60, 60, ''),
    (5, 'LD010-0006', 'item', 2, 'unfinished', -1, -1, ''), (5, 'HD110-0042', 'clock', 0, 'unfinished', -1, -1, ''),
    (5, 'HD110-0042', 'item', 1, 'unfinished', -1, -1, ''), (5, 'HD110-0042', 'item', 2, 'unfinished', -1, -1, ''),
    (5, 'LD010-0006', 'start-display', 0, 'unfinished', -1, -1, ''),
    (5, 'HD110-0042', 'start-display', 0, 'unfinished', -1, -1, '');
-- The transmitter went away at the second cross.
INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES
    (6, 'LD010-0006', 'brightness', 0, 'accepted', 6, 6, ''),
    (6, 'HD110-0042', 'brightness', 0, 'lost', -1, -1, 'the device was unplugged');
