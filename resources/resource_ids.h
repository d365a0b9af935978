/* The resource and control numbers of LUMIO.SCR, shared by lumio.rc and the
   program. Plain defines: the resource compiler reads this file too. */
#ifndef LUMIO_RESOURCE_IDS_H
#define LUMIO_RESOURCE_IDS_H

/* Icons */
#define IDI_SAVER 100
#define IDI_SHEET 102
#define IDI_CHOOSE_DISPLAY 105
#define IDI_VIDEO_MODE 106
#define IDI_SOUND 107
#define IDI_AUXILIARY 108
#define IDI_EDIT_DISPLAYS 109
#define IDI_NO_SOUND 110

/* Strings */
#define IDS_SAVER_NAME 1

/* Every page */
#define IDC_TEST_SETTINGS 1085
#define IDC_HELP_BUTTON 1298

/* DLGMAIN: Choose Display */
#define IDC_DISPLAY_LIST 1078
#define IDC_STATUS_TEXT 1059
#define IDC_QUICK_PREVIEW 1323
#define IDC_PREVIEW_FRAME 1329
#define IDC_SOUND_ICON 1332
#define IDC_NO_SOUND_ICON 1333
#define IDC_SOUND_TEXT 1334
#define IDC_RANDOM_PLAY 1380

/* DLGSETTINGS: Edit Displays */
#define IDC_SAVE 1080
#define IDC_SAVE_AS 1047
#define IDC_CLEAR_FIRST 1036
#define IDC_INTERACTIVE 1048
#define IDC_PANEL_FRAME 1361
#define IDC_DISPLAY_TREE 1362

/* The Edit Displays tree's images, in image-list order: display, palette,
   standard, custom, modules */
#define IDB_TREE_DISPLAY 130
#define IDB_TREE_PALETTE 128
#define IDB_TREE_STANDARD 129
#define IDB_TREE_CUSTOM 132
#define IDB_TREE_MODULES 131

/* The display menu */
#define IDM_IMPORT_DISPLAYS 1054
#define IDM_DELETE_DISPLAY 1077
#define IDM_ADD_MODULE 3101 /* + kind */
#define IDM_PLUGIN 3001     /* + n */

/* The overview panels (DLGROOTINFO, DLGPALETTEINFO, DLGMODULEINFO) */
#define IDC_PANEL_MENU 1388

/* Module panels (DLGMODULE, DLGBITMAP); the rows' windows are made at run
   time: slot i's value slider 100 + i, value box 132 + i, sense spinner
   164 + i, sense box 196 + i, source list 228 + i, range sliders 260 + i and
   292 + i, range boxes 324 + i and 356 + i, name 388 + i. The Standard
   palette panel's ten rows use the same numbers. */
#define IDC_ROW_VALUE_SLIDER 100
#define IDC_ROW_VALUE_EDIT 132
#define IDC_ROW_SENSE_SPIN 164
#define IDC_ROW_SENSE_EDIT 196
#define IDC_ROW_SOURCE 228
#define IDC_ROW_LOW_SLIDER 260
#define IDC_ROW_HIGH_SLIDER 292
#define IDC_ROW_LOW_EDIT 324
#define IDC_ROW_HIGH_EDIT 356
#define IDC_ROW_NAME 388
#define IDC_MODULE_GROUP 1038
#define IDC_PAGE_SPIN 1319
#define IDC_PAGE_TEXT 1320
#define IDC_TEST_MODULE 1086
#define IDC_RESET 1087
#define IDC_BITMAP_PATH 1292
#define IDC_BITMAP_BROWSE 1299
#define IDC_BITMAP_TYPES 1300

/* DLGPALETTE: the Standard palette */
#define IDC_CHANNEL_RED 1303
#define IDC_CHANNEL_GREEN 1304
#define IDC_CHANNEL_BLUE 1305
#define IDC_CHANNEL_ALL 1306
#define IDC_EFFECT_RAMP 1307
#define IDC_EFFECT_BLACKOUT 1308
#define IDC_EFFECT_FADE 1309
#define IDC_EFFECT_COARSE 1310
#define IDC_EFFECT_SMOOTH 1311
#define IDC_EFFECT_RANDOM 1070
#define IDC_EFFECT_CUSTOM 1071

/* DLGCUSTOMPALETTE: the Custom palette editor (masks are 1303..1305) */
#define IDC_ENTRY_GRID 1018
#define IDC_SLIDER_RED 1000
#define IDC_SLIDER_GREEN 1003
#define IDC_SLIDER_BLUE 1004
#define IDC_OP_RANDOM 1001
#define IDC_OP_GRADIENT 1002
#define IDC_OP_COPY 1005
#define IDC_OP_IMPORT 1006
#define IDC_OP_EXPORT 1007
#define IDC_OP_MERGE 1008
#define IDC_OP_SMOOTH 1009
#define IDC_OP_SHIFT 1010
#define IDC_OP_ROUGH 1011
#define IDC_OP_NEGATIVE 1012
#define IDC_OP_UNDO 1013
#define IDC_OP_STENCIL 1014
#define IDC_OP_REVERSE 1015
#define IDC_OP_UNSTENCIL 1016

/* DLGSEQUENCER (its quick preview area is 1329, "Clear first" 1036) */
#define IDC_SEQ_SELECTED 1018
#define IDC_SEQ_AVAILABLE 1019
#define IDC_SEQ_ADD 1020
#define IDC_SEQ_REMOVE 1021
#define IDC_SEQ_ADD_ALL 3
#define IDC_SEQ_REMOVE_ALL 4
#define IDC_SEQ_UP 1340
#define IDC_SEQ_DOWN 1341
#define IDC_SEQ_SECONDS 1027
#define IDC_SEQ_ORDERED 1029
#define IDC_SEQ_NAME 1024

/* The "Open Bitmap" dialog's preview (DLGBITMAPPREVIEW) */
#define IDC_OPEN_PREVIEW 1061
#define IDC_OPEN_INFO 1062

/* DLGAUXILIARY: Auxiliary Settings */
#define IDC_BLANK_SLIDER 1324
#define IDC_BLANK_NUMBER 1326
#define IDC_GRACE_SLIDER 1327
#define IDC_GRACE_NUMBER 1328
#define IDC_DURATION_SLIDER 1329
#define IDC_DURATION_NUMBER 1330
#define IDC_CAPTURE_SLIDER 1331
#define IDC_CAPTURE_NUMBER 1332
#define IDC_TITLE_SLIDER 1314
#define IDC_TITLE_NUMBER 1315
#define IDC_SPEED_SLIDER 1301
#define IDC_PRIORITY_HIGH 1065
#define IDC_PRIORITY_NORMAL 1067
#define IDC_PRIORITY_LOW 1066
#define IDC_DISABLE_MOUSE 1354
#define IDC_CAPTURE_TILE 1355

/* DLGSOUND: Sound */
#define IDC_SHOW_INFO 1039
#define IDC_AUTO_RUN 1043
#define IDC_AUTO_GAIN 1044
#define IDC_HOMING_SLIDER 1336
#define IDC_LAUNCH 1109
#define IDC_SOUND_STATUS 1110

/* DLGVIDEO: Video Mode */
#define IDC_DEVICE_LIST 1375
#define IDC_MODE_LIST 1043
#define IDC_DESKTOP_MODE 1039
#define IDC_RUN_MODE 1040
#define IDC_SET_MODE 1106
#define IDC_CLEAR_MODE 1107
#define IDC_AUTO_CONFIGURE 1108
#define IDC_TEST_MODE 2
#define IDC_VIDEO_NOTICE 1321

#endif
